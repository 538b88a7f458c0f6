#pragma once

#include <string>

namespace boost::asio::ssl {
class context;
}

namespace tess::TlsSettings {

// A server context with the widely recommended "intermediate" settings:
// TLS 1.2 and 1.3 only, TLS 1.2 only with forward-secret AEAD suites,
// no session tickets, no renegotiation. Returns an error text, empty when
// the certificate chain and key were taken.
std::string configure(boost::asio::ssl::context &context, const std::string &certificateChain,
                      const std::string &privateKey);

// The TLS 1.2 suites offered (OpenSSL names).
extern const char *const kTls12Ciphers;

} // namespace tess::TlsSettings
