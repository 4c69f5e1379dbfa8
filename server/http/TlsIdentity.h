#pragma once
// The certificate chain and private key the service answers HTTPS with, read from
// their PEM files and checked to belong together before anything is served.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mirelo::ranking {

struct TlsIdentity {
    std::string certificateChain; // PEM
    std::string privateKey;       // PEM
};

class TlsIdentityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TlsIdentityError naming both files when one cannot be read, is not PEM, or
// the key is not the certificate's.
TlsIdentity LoadTlsIdentity(const std::filesystem::path &certificate, const std::filesystem::path &key);

} // namespace mirelo::ranking
