#pragma once

#include <QWidget>

class QTextBrowser;

namespace tess {

// The program's own help: the installed HTML pages, opened at the page of
// a window's help context.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the one help window at the page of `context`.
    static HelpWindow *showContext(int context);
    // The page of a help context (index.html for unknown ones).
    static QString pageFor(int context);
    static QString helpFolder();

    QString currentPage() const;

private:
    explicit HelpWindow(QWidget *parent = nullptr);
    void open(const QString &page);

    QTextBrowser *m_browser;
};

} // namespace tess
