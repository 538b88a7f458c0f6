#pragma once

#include <QPlainTextEdit>

namespace tess {

// The grid's multi-line memo box. Enter commits (Shift+Enter starts a new
// line), Escape cancels, and leaving it commits.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoBox(QWidget *parent = nullptr);

signals:
    void commitRequested();
    void cancelRequested();
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace tess
