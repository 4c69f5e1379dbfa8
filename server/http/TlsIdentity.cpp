/*
 * Reads a PEM certificate chain and private key from disk and has GnuTLS load them into a
 * throwaway credentials object, so a pair that cannot be read, parsed or matched is refused with
 * an error that names both files. ReadFile turns a path into its bytes, or into nothing when it
 * cannot be read. Datum lends those bytes to GnuTLS without copying them. The returned TlsIdentity
 * holds the same two strings that were checked.
 */
#include "TlsIdentity.h"

#include <gnutls/gnutls.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace mirelo::ranking {

namespace {

// Gives an empty optional when the file cannot be opened or the stream goes bad while copying; an
// empty file gives an empty string, not nothing.
std::optional<std::string> ReadFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

gnutls_datum_t Datum(const std::string &text) {
    // GnuTLS only reads through it.
    return {reinterpret_cast<unsigned char *>(const_cast<char *>(text.data())), static_cast<unsigned>(text.size())};
}

} // namespace

TlsIdentity LoadTlsIdentity(const std::filesystem::path &certificate, const std::filesystem::path &key) {
    const std::string both = "the certificate " + certificate.string() + " with the key " + key.string();
    const auto chain = ReadFile(certificate);
    const auto privateKey = ReadFile(key);
    if (!chain || !privateKey) throw TlsIdentityError("cannot read " + both);

    // The same check the HTTPS layer makes when it starts, made here so the fault is named.
    gnutls_certificate_credentials_t credentials = nullptr;
    if (gnutls_certificate_allocate_credentials(&credentials) != GNUTLS_E_SUCCESS)
        throw TlsIdentityError("cannot check " + both);
    // Frees the credentials on every way out of this function, the throw below included.
    const std::unique_ptr<gnutls_certificate_credentials_st, decltype(&gnutls_certificate_free_credentials)> owned(
        credentials, &gnutls_certificate_free_credentials);
    const gnutls_datum_t chainDatum = Datum(*chain);
    const gnutls_datum_t keyDatum = Datum(*privateKey);
    // Parses both PEM texts and checks the key against the certificate; a negative result is a
    // GnuTLS error code, which gnutls_strerror turns into words.
    const int result =
        gnutls_certificate_set_x509_key_mem2(credentials, &chainDatum, &keyDatum, GNUTLS_X509_FMT_PEM, nullptr, 0);
    if (result < 0) throw TlsIdentityError("cannot use " + both + ": " + gnutls_strerror(result));
    return {*chain, *privateKey};
}

} // namespace mirelo::ranking
