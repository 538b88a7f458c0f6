/*
 * Builds the About dialog: the icon, with a title, the version and a description beside it, over a
 * row with OK and System Info buttons. versionText() formats the build's version string, and
 * showSystemInfo() hands off to a desktop system viewer when one can be started.
 */
#include "AboutDialog.h"

#include "FormFont.h"
#include "core/app/Prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace tess {

namespace {
const QString kTitle = QStringLiteral("Tessarine");
}

QString AboutDialog::versionText()
{
    // Parsing through QVersionNumber always gives three numbers: missing parts read as 0, so "2.4"
    // shows as "Version 2.4.0", and anything after the digits is dropped.
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(TESSARINE_VERSION));
    return QStringLiteral("Version %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + kTitle);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(QIcon(QStringLiteral(":/tessarine/icons/tessarine.svg")).pixmap(64, 64));
    auto *title = new QLabel(kTitle, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    // 1.6 times the inherited size, so a 10-point font becomes 16 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *description = new QLabel(QStringLiteral("Projects, tasks, people, documents, stock and money in one place."), this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK also answers Enter and accepts the dialog.
    ok->setDefault(true);
    auto *sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addWidget(description);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sysInfo, &QPushButton::clicked, this, &AboutDialog::showSystemInfo);
    applyFormFont(this);
}

void AboutDialog::showSystemInfo()
{
    // A system-information viewer of the desktop, when one is installed.
    for (const char *tool : {"hardinfo", "kinfocenter", "gnome-system-monitor"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    // Reached only when no candidate could be started; the dialog's window title goes with the
    // message.
    Prompter::instance().inform(QStringLiteral("System Information Is Unavailable At This Time"), windowTitle());
}

} // namespace tess
