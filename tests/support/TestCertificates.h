#pragma once

#include <QString>

namespace testsupport {

struct CertificatePair
{
    QString certificate; // PEM file
    QString key;         // PEM file
};

// A throwaway CA and certificates made with the openssl command in folder, valid for two days.
struct TestCertificates
{
    QString caBundle;           // the CA's certificate, to trust
    CertificatePair localhost;  // signed by the CA for localhost and 127.0.0.1
    CertificatePair wrongHost;  // signed by the CA for another host name
    CertificatePair selfSigned; // for localhost and 127.0.0.1, signed by nobody trusted

    static TestCertificates create(const QString &folder);
};

} // namespace testsupport
