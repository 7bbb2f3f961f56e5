// The in-band TLS upgrade with the certificates of the generated sample data, checked by a plain OpenSSL
// client that trusts only the sample data's "certificates" folder, as the game client does.
#include "local_server/scenario.h"
#include "server_fixture.h"
#include "test_client.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

namespace {

using namespace ls_test;

// The sample data folder, written once for the whole binary by the project's generator.
const std::string &sample_data()
{
    // Both statics are set up by the first caller, in this order, because the lambda needs the
    // folder's path. Later calls reuse the finished folder, and it lives until the program ends.
    static qd_test::TempDir folder;
    static bool written = [] {
        std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
        // The quotes keep a path with spaces as one argument. The generator's output is thrown
        // away, so its exit status alone decides whether the data counts as written.
        std::string command = "'" + generator + "' '" + folder.path() + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }();
    // An ASSERT can't be used here because the function returns a value. The check stands outside
    // the static's initialiser, so a failed generation is reported again by each test that asks
    // for the folder.
    EXPECT_TRUE(written) << "the sample data generator failed";
    return folder.path();
}

std::string cert_file() { return sample_data() + "/local_server/server_cert.pem"; }
std::string key_file() { return sample_data() + "/local_server/server_key.pem"; }

// The TLS side of one connection, laid over a client that keeps owning the socket. The hooks set
// by handshake() point back into this object, so it must outlive the client's last read or write;
// the client's destructor only closes the descriptor and calls no hook.
struct tls_client {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{SSL_CTX_new(TLS_client_method()), SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl{nullptr, SSL_free};

    // Trusts the PEM certificates of `folder` by hashed-directory lookup and checks `host`.
    tls_client(const std::string &folder, const std::string &host)
    {
        // The lookup finds an issuer by a file name made from the hash of its subject, and only
        // while a chain is being verified. An empty folder therefore raises no error here and
        // shows up as a failed handshake.
        X509_LOOKUP *lookup = X509_STORE_add_lookup(SSL_CTX_get_cert_store(context.get()), X509_LOOKUP_hash_dir());
        X509_LOOKUP_add_dir(lookup, folder.c_str(), X509_FILETYPE_PEM);
        ssl.reset(SSL_new(context.get()));
        SSL_set_hostflags(ssl.get(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(ssl.get(), host.c_str());
        // With peer verification on, a bad certificate makes SSL_connect itself fail. Without it
        // the handshake would finish and the fault would show only in the verify result.
        SSL_set_verify(ssl.get(), SSL_VERIFY_PEER, nullptr);
    }

    // Call this only after the plain answer has been read. OpenSSL reads straight from the
    // descriptor and would never see bytes already lying in the client's buffer.
    bool handshake(client &c)
    {
        SSL_set_fd(ssl.get(), c.fd());
        bool ok = SSL_connect(ssl.get()) == 1;
        // OpenSSL keeps its errors in a queue per thread; errors left by a refused handshake could
        // be mistaken for those of the next connection.
        ERR_clear_error();
        if (ok) {
            c.write_hook = [this](const uint8_t *d, size_t n) { return long(SSL_write(ssl.get(), d, int(n))); };
            // With a read hook the client no longer polls, since decrypted bytes may wait inside
            // OpenSSL while the socket is silent. SSL_read then blocks, so the client's time
            // limits do not hold from here on.
            c.read_hook = [this](uint8_t *d, size_t n) { return long(SSL_read(ssl.get(), d, int(n))); };
        }
        return ok;
    }
    // Stays readable after a failed handshake, which lets a test tell which check refused the
    // certificate.
    long verdict() const { return SSL_get_verify_result(ssl.get()); }
};

// Asks for encryption and reads the answer in the clear.
void request_encryption(client &c, uint8_t expected_answer)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send(234));
    msg answer = c.next();
    EXPECT_EQ(answer.type, 234);
    EXPECT_EQ(answer.data, bytes{expected_answer});
}

TEST(TlsUpgrade, AClientWithTheHostCheckConnectsAndLogsIn)
{
    running_server server;
    ASSERT_TRUE(server.start(cert_file(), key_file()));
    for (const char *host : {"localhost", "127.0.0.1"}) {
        client c(server.port());
        request_encryption(c, 1);
        tls_client tls(sample_data() + "/certificates", host);
        ASSERT_TRUE(tls.handshake(c)) << host;
        EXPECT_EQ(tls.verdict(), X509_V_OK) << host;
        // Frames now travel inside TLS.
        ASSERT_TRUE(c.send(140, text_bytes(std::string("tester password") + '\0')));
        EXPECT_EQ(c.next().type, 250) << host;
    }
}

TEST(TlsUpgrade, AClientThatCannotTrustTheServerIsRefused)
{
    running_server server;
    ASSERT_TRUE(server.start(cert_file(), key_file()));
    qd_test::TempDir empty;
    struct row {
        const char *name;
        std::string folder, host;
        long verdict;
    } rows[] = {
        {"another host name", sample_data() + "/certificates", "otherhost.example", X509_V_ERR_HOSTNAME_MISMATCH},
        {"another address", sample_data() + "/certificates", "127.0.0.2", X509_V_ERR_IP_ADDRESS_MISMATCH},
        {"no trusted authority", empty.path(), "localhost", X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
    };
    // Each row needs its own connection and its own TLS state, as a failed handshake leaves
    // neither fit for another try.
    for (const row &r : rows) {
        client c(server.port());
        request_encryption(c, 1);
        tls_client tls(r.folder, r.host);
        EXPECT_FALSE(tls.handshake(c)) << r.name;
        EXPECT_EQ(tls.verdict(), r.verdict) << r.name;
    }
    // The server goes on serving after the refused handshakes.
    client c(server.port());
    request_encryption(c, 1);
    tls_client tls(sample_data() + "/certificates", "localhost");
    EXPECT_TRUE(tls.handshake(c));
}

TEST(TlsUpgrade, AServerWithoutCertificateRefusesAndStaysPlain)
{
    running_server server;
    ASSERT_TRUE(server.start());
    client c(server.port());
    request_encryption(c, 0);
    // A ping in the clear after the refusal: its answer shows that the server still reads and
    // writes plain frames on this connection.
    ASSERT_TRUE(c.send(13, {1, 2, 3, 4}));
    EXPECT_EQ(c.next().type, 11);
}

TEST(TlsUpgrade, BytesBeforeTheAnswerEndTheConnection)
{
    running_server server;
    ASSERT_TRUE(server.start(cert_file(), key_file()));
    client c(server.port());
    // The client must wait for LETS_ENCRYPT; whatever follows the request at once breaks the order.
    bytes both = frame_of(234, {});
    bytes beat = frame_of(14, {});
    both.insert(both.end(), beat.begin(), beat.end());
    // Both three-byte frames go out in one write, {234, 1, 0, 14, 1, 0}, so that the second does
    // not wait for the answer to the first.
    ASSERT_TRUE(c.send_raw(both));
    EXPECT_TRUE(c.closed_by_server());
}

TEST(TlsUpgrade, AScenarioAgreesAndGoesOnEncrypted)
{
    std::string error;
    local_server::ssl_ctx_ptr context = local_server::make_server_context(cert_file(), key_file(), error);
    ASSERT_TRUE(context) << error;
    local_server::listener on;
    ASSERT_TRUE(on.open(0, error)) << error;
    std::vector<local_server::scenario_step> steps;
    ASSERT_TRUE(local_server::parse_scenario("expect 234\nsend 234 01\nexpect 14\nsend 250\n", steps, error)) << error;
    local_server::scenario_settings settings;
    // The settings hold a bare pointer, so the context must live until the scenario has ended.
    settings.tls = context.get();
    // The scenario waits for its client and so needs a thread of its own. It uses the listener,
    // steps and settings by reference. If an ASSERT leaves the test early, the client, declared
    // later, closes its socket before the future's destructor waits for the thread.
    auto result = std::async(std::launch::async, [&] { return local_server::run_scenario(on, steps, settings); });

    client c(on.port());
    request_encryption(c, 1);
    tls_client tls(sample_data() + "/certificates", "localhost");
    ASSERT_TRUE(tls.handshake(c));
    ASSERT_TRUE(c.send(14));
    EXPECT_EQ(c.next().type, 250);
    local_server::scenario_result outcome = result.get();
    EXPECT_TRUE(outcome.passed) << local_server::describe(outcome, steps.size());
}

} // namespace

namespace {

bytes create_request(const std::string &name, const std::string &password)
{
    bytes data = text_bytes(name + " " + password + '\0');
    // Eight fixed bytes follow the text's zero byte: "Newbie secret1" gives 14 characters, the
    // zero and these, 23 bytes in all.
    data.insert(data.end(), {1, 2, 3, 4, 5, 1, 2, 3});
    return data;
}

} // namespace

TEST(TlsUpgrade, ACharacterIsCreatedOnlyOverTheUpgradedConnection)
{
    running_server server;
    ASSERT_TRUE(server.start(cert_file(), key_file()));
    {
        client plain(server.port());
        ASSERT_TRUE(plain.ok());
        ASSERT_TRUE(plain.send(141, create_request("Newbie", "secret1")));
        ASSERT_TRUE(plain.send(13, {7, 7, 7, 7}));
        EXPECT_EQ(plain.next().type, 11) << "no answer before the ping's: the request was ignored";
    }
    client c(server.port());
    request_encryption(c, 1);
    tls_client tls(sample_data() + "/certificates", "localhost");
    ASSERT_TRUE(tls.handshake(c));
    ASSERT_TRUE(c.send(141, create_request("Newbie", "secret1")));
    // The same name is used on purpose: had the plain request created the character, this one
    // would find the name in use.
    EXPECT_EQ(c.next().type, 252) << "the name was not taken by the plain request";
}
