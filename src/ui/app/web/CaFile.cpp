/*
 * Two helpers for a CA certificate file: choose opens the prompter's file dialog starting from the
 * current path, and problem checks that a path yields at least one certificate.
 */
#include "CaFile.h"

#include "core/app/Prompter.h"

#include <QSslCertificate>

namespace tess::CaFile {

QString choose(const QString &current)
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("CA certificate file");
    d.filter = QStringLiteral("Certificates (*.pem *.crt *.cer);;All files (*)");
    d.fileName = current;
    return Prompter::instance().openFile(d);
}

QString problem(const QString &path)
{
    // fromPath reads PEM by default, so a file in another encoding yields no certificate and gets
    // the message.
    if (path.isEmpty() || !QSslCertificate::fromPath(path).isEmpty())
        return QString();
    return QStringLiteral("The file \"%1\" holds no certificate.").arg(path);
}

} // namespace tess::CaFile
