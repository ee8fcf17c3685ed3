#pragma once

#include <openssl/x509_vfy.h>

#include <string>

namespace orvane {

// Makes `store` trust the certificates of a PEM bundle, decoding each one only when a verification
// first asks for its subject. Decoding a certificate (its public key above all) is what takes
// OpenSSL 3 some 15 ms for the 140 of the system bundle; finding the subjects takes a millisecond,
// and a connection needs two or three of them.
//
// False, with the store left as it was, when the bundle holds anything but plain certificates
// (trusted-certificate blocks, CRLs, keys) or a block that cannot be read: such a bundle is for
// OpenSSL's own reader.
bool AddCertificatesOnDemand(X509_STORE* store, const std::string& bundle);

}
