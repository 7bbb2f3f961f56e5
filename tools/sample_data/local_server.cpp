// The local game server's part of the sample data: its accounts file with the sample account, and a
// small certificate authority that signs the server's certificate for "localhost" and 127.0.0.1. The
// authority's certificate goes into the client's "certificates" folder under its subject hash, so the
// client's host check passes; the authority's own key is thrown away once it has signed. Keys are made
// anew on every run and never printed.
#include "sample_data.h"

#include "local_server/accounts.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

using namespace sample_data;

// The demo's account and the one a test trades with, named in tools/local_server/README.md.
const char *const sample_user = "tester";
const char *const sample_password = "sample";
const char *const sample_trader = "trader";
// The iteration count handed to account_line for both accounts.
constexpr unsigned account_iterations = 100000;
// 315,360,000 seconds, which fits a 32-bit long; leap days are not counted.
constexpr long ten_years = 10L * 365 * 24 * 3600;

// These deleters let every early return below release its OpenSSL objects; unique_ptr does not
// call them for a null pointer.
struct free_key {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct free_cert {
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct free_bio {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, free_key>;
using cert_ptr = std::unique_ptr<X509, free_cert>;

bool add_extension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // Values such as "hash" and "keyid" are worked out from the certificates in this context, so
    // both the subject and the issuer must be set before the value is parsed.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        return false;
    // -1 appends the extension. The certificate takes a copy, so the local one is freed whether or
    // not the call succeeded.
    bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool random_serial(X509 *cert)
{
    BIGNUM *number = BN_new();
    // 63 random bits keep the serial within eight bytes as a positive number. The conversion
    // writes straight into the certificate's own serial field, so nothing has to be set
    // afterwards.
    bool ok = number != nullptr && BN_rand(number, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)) != nullptr;
    BN_free(number);
    return ok;
}

// A certificate for `key` named `common_name`, signed by `issuer` (itself when null) with `issuer_key`.
cert_ptr make_certificate(EVP_PKEY *key, const char *common_name, X509 *issuer, EVP_PKEY *issuer_key,
                          const std::vector<std::pair<int, const char *>> &extensions)
{
    cert_ptr cert(X509_new());
    // Version is counted from zero, so 2 means X.509 v3, which extensions need. The start lies an
    // hour back so that a clock slightly behind still accepts the certificate.
    if (!cert || X509_set_version(cert.get(), 2) != 1 || !random_serial(cert.get()) ||
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) == nullptr ||
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), ten_years) == nullptr || X509_set_pubkey(cert.get(), key) != 1)
        return nullptr;
    // This points into the certificate, so the entries added below change its subject directly and
    // the name must not be freed.
    X509_NAME *name = X509_get_subject_name(cert.get());
    const auto *text = reinterpret_cast<const unsigned char *>(common_name);
    if (X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("Quenvar Dovri sample data"), -1, -1, 0) != 1 ||
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text, -1, -1, 0) != 1)
        return nullptr;
    // For a self-signed certificate the issuer name is copied from its own subject, so the subject
    // must be complete by now.
    X509 *signer = issuer != nullptr ? issuer : cert.get();
    if (X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) != 1)
        return nullptr;
    // The public key is already set, which "hash" needs. "keyid" reads the signer's subject key
    // identifier, so the authority must have been made with one.
    for (const auto &[nid, value] : extensions)
        if (!add_extension(cert.get(), signer, nid, value))
            return nullptr;
    // Signing comes last because the signature covers the names, dates, key and extensions; a
    // later change would invalidate it. The call returns the signature's size, or 0 on failure.
    if (X509_sign(cert.get(), issuer_key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// Runs `write` on a memory BIO and returns what it wrote; an empty string means failure.
template <typename Write> std::string pem(Write write)
{
    std::unique_ptr<BIO, free_bio> bio(BIO_new(BIO_s_mem()));
    if (!bio || !write(bio.get()))
        return "";
    char *data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO, which is freed on return, so it is copied out here.
    return size > 0 ? std::string(data, size_t(size)) : "";
}

void write_certificates(data_writer &out)
{
    key_ptr ca_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    key_ptr server_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!ca_key || !server_key) {
        out.fail("cannot make the local server's keys");
        return;
    }
    cert_ptr ca = make_certificate(ca_key.get(), "Quenvar Dovri local test authority", nullptr, ca_key.get(),
                                   {{NID_basic_constraints, "critical,CA:TRUE"},
                                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                    {NID_subject_key_identifier, "hash"}});
    // Without an authority the server certificate stays null too, so the one check below covers
    // both.
    cert_ptr server = ca ? make_certificate(server_key.get(), "localhost", ca.get(), ca_key.get(),
                                            {{NID_basic_constraints, "critical,CA:FALSE"},
                                             {NID_key_usage, "critical,digitalSignature"},
                                             {NID_ext_key_usage, "serverAuth"},
                                             {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                             {NID_authority_key_identifier, "keyid"}})
                         : nullptr;
    if (!server) {
        out.fail("cannot make the local server's certificates");
        return;
    }
    std::string ca_pem = pem([&](BIO *bio) { return PEM_write_bio_X509(bio, ca.get()) == 1; });
    std::string server_pem = pem([&](BIO *bio) { return PEM_write_bio_X509(bio, server.get()) == 1; });
    std::string key_pem = pem([&](BIO *bio) {
        // With no cipher given the key is written unencrypted, so loading it takes no passphrase.
        return PEM_write_bio_PrivateKey(bio, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    // All three texts are checked before the first is written, so a failed conversion does not
    // leave a certificate without its key.
    if (ca_pem.empty() || server_pem.empty() || key_pem.empty()) {
        out.fail("cannot write the local server's certificates");
        return;
    }
    // The client finds trusted certificates by hashed-directory lookup: "<subject hash>.0".
    char hashed[16];
    // Eight hex digits padded with zeros, ".0" and the terminator take 11 of the 16 bytes: a hash
    // of 0x1a2b3c gives "001a2b3c.0". The final 0 is the index among certificates that share a
    // hash.
    std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_subject_name_hash(ca.get()));
    out.text(std::string("certificates/") + hashed, ca_pem);
    out.text("local_server/server_cert.pem", server_pem);
    out.secret("local_server/server_key.pem", key_pem);
}

void write_accounts(data_writer &out)
{
    std::string lines;
    for (const char *name : {sample_user, sample_trader}) {
        // Each account gets its own 16 random bytes, so the two digests differ although the
        // password is the same.
        std::vector<uint8_t> salt(16);
        std::string line;
        if (RAND_bytes(salt.data(), int(salt.size())) == 1)
            line = local_server::account_line(name, sample_password, account_iterations, salt);
        // The line is still empty if no salt could be drawn, so this check covers that failure as
        // well as an empty result from account_line.
        if (line.empty()) {
            out.fail("cannot make the sample accounts");
            return;
        }
        lines += line + "\n";
    }
    // Reached only when both accounts were made, so the file is not written with just one of them.
    out.text("local_server/accounts.txt",
             "# Accounts of the local game server: name pbkdf2-sha256 iterations salt digest\n" + lines);
}

SAMPLE_DATA_PART(local_server)
{
    // Neither step uses the other's results; the certificates and the accounts are made
    // independently.
    write_certificates(out);
    write_accounts(out);
}

} // namespace
