// Runs a program as the service's systemd unit would without its limits readable: a
// system call filter answers getrlimit, setrlimit and prlimit64 with EPERM.
// usage: mirelo_refuse_limit_calls PROGRAM [ARGUMENT...]
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Loads the 32-bit word at the given offset of seccomp_data into the accumulator.
constexpr sock_filter Load(std::uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
// On a match, control falls through to the next instruction, the EPERM return; otherwise it skips
// that instruction.
constexpr sock_filter Refuse(std::uint32_t call) { return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1); }

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs("usage: mirelo_refuse_limit_calls PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    // The errno sits in the low data bits of the return value.
    constexpr sock_filter kEperm = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
    std::array<sock_filter, 8> filter = {
        Load(offsetof(seccomp_data, nr)),
        Refuse(SYS_getrlimit),
        kEperm,
        Refuse(SYS_setrlimit),
        kEperm,
        Refuse(SYS_prlimit64),
        kEperm,
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without no_new_privs an unprivileged process may not install the filter. The filter stays in
    // force across execv.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("mirelo_refuse_limit_calls: seccomp");
        return 1;
    }
    ::execv(argv[1], argv + 1);
    // execv returns only on failure, and 127 is the exit status shells use for a command they
    // cannot run.
    std::perror("mirelo_refuse_limit_calls: execv");
    return 127;
}
