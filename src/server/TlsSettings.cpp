/*
 * Sets the protocol, suite and key-exchange limits on the OpenSSL context first, then loads the
 * certificate chain and key. Any failure returns a message instead of throwing.
 */
#include "TlsSettings.h"

#include <boost/asio/ssl/context.hpp>

#include <openssl/ssl.h>

namespace tess::TlsSettings {

const char *const kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                  "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                  "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
                                  "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305";

std::string configure(boost::asio::ssl::context &context, const std::string &certificateChain,
                      const std::string &privateKey)
{
    SSL_CTX *ctx = context.native_handle();
    // No maximum is set, so TLS 1.3 stays available.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // The cipher list governs TLS 1.2, the ciphersuites govern TLS 1.3, and the groups govern the
    // elliptic-curve exchange of both.
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1
        || SSL_CTX_set_ciphersuites(ctx, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256") != 1
        || SSL_CTX_set1_groups_list(ctx, "X25519:prime256v1:secp384r1") != 1)
        return "The TLS library does not offer the required suites.";
    // Finite-field groups sized to the certificate's key (2048 bits or more).
    SSL_CTX_set_dh_auto(ctx, 1);
    boost::system::error_code ec;
    context.use_certificate_chain_file(certificateChain, ec);
    // The key is loaded only after the chain; the check then confirms that the key matches the
    // certificate.
    if (!ec)
        context.use_private_key_file(privateKey, boost::asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(ctx) != 1)
        return "The TLS certificate or key cannot be used.";
    return {};
}

} // namespace tess::TlsSettings
