// A small certificate authority made for the connection tests: its certificate in a "certificates" folder
// under its subject hash (where the client looks), and server certificates of chosen names signed by it,
// or by nobody. Keys are made anew in every test binary run.
#pragma once
#include "support/test_support.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace net_test {

struct free_key {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct free_cert {
    void operator()(X509 *cert) const { X509_free(cert); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, free_key>;
using cert_ptr = std::unique_ptr<X509, free_cert>;

inline bool add_extension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr)
        return false;
    bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key`; `common_name` empty leaves the subject without one; `issuer` null signs it
// with its own key.
inline cert_ptr make_certificate(EVP_PKEY *key, const std::string &common_name, const std::string &alt_names,
                                 X509 *issuer, EVP_PKEY *issuer_key, bool authority)
{
    static long serial = 1;
    cert_ptr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), 2) != 1 || ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++) != 1 ||
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) == nullptr ||
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600) == nullptr || X509_set_pubkey(cert.get(), key) != 1)
        return nullptr;
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Connection tests"), -1,
                               -1, 0);
    if (!common_name.empty())
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(common_name.c_str()),
                                   -1, -1, 0);
    X509 *signer = issuer != nullptr ? issuer : cert.get();
    if (X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) != 1)
        return nullptr;
    bool ok = authority ? add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                              add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign")
                        : add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                              add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    if (ok && !alt_names.empty())
        ok = add_extension(cert.get(), signer, NID_subject_alt_name, alt_names);
    if (!ok || X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

inline bool write_pem(const std::string &path, const std::function<bool(FILE *)> &write)
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    bool ok = write(file);
    return std::fclose(file) == 0 && ok;
}

// The authority and the server certificates of the tests, in a temporary folder: "certificates/" holds
// the authority for the client; <name>_cert.pem and <name>_key.pem each server identity.
class test_pki {
public:
    struct identity {
        std::string name, common_name, alt_names;
        bool signed_by_authority = true;
    };

    explicit test_pki(const std::vector<identity> &identities)
    {
        key_ptr ca_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
        cert_ptr ca = make_certificate(ca_key.get(), "Connection test authority", "", nullptr, nullptr, true);
        if (!ca)
            return;
        std::filesystem::create_directories(folder.file("certificates"));
        char hashed[16];
        std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_subject_name_hash(ca.get()));
        if (!write_pem(folder.file("certificates/") + hashed, [&](FILE *f) { return PEM_write_X509(f, ca.get()) == 1; }))
            return;
        for (const identity &id : identities) {
            key_ptr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
            cert_ptr cert = id.signed_by_authority
                                ? make_certificate(key.get(), id.common_name, id.alt_names, ca.get(), ca_key.get(), false)
                                : make_certificate(key.get(), id.common_name, id.alt_names, nullptr, nullptr, false);
            if (!cert || !write_pem(cert_file(id.name), [&](FILE *f) { return PEM_write_X509(f, cert.get()) == 1; }) ||
                !write_pem(key_file(id.name), [&](FILE *f) {
                    return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
                }))
                return;
        }
        ready = true;
    }
    std::string cert_file(const std::string &name) const { return folder.file(name + "_cert.pem"); }
    std::string key_file(const std::string &name) const { return folder.file(name + "_key.pem"); }

    qd_test::TempDir folder;   // the client's data folder: its "certificates" holds the authority
    bool ready = false;
};

} // namespace net_test
