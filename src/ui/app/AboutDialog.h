#pragma once

#include <QDialog>

namespace tess {

// The About box: program title, version of this build, "OK" and
// "&System Info...".
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    static QString versionText(); // "Version major.minor.patch"

private:
    void showSystemInfo();
};

} // namespace tess
