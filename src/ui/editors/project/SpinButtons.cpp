/*
 * Builds a column of two auto-repeating arrow buttons with no margins or spacing; each click of up
 * emits stepped(1) and each click of down emits stepped(-1). Holding a button down repeats the
 * signal.
 */
#include "SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

SpinButtons::SpinButtons(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const struct {
        int direction;
        Qt::ArrowType arrow;
        const char *suffix;
    } parts[] = {{1, Qt::UpArrow, "Up"}, {-1, Qt::DownArrow, "Down"}};
    for (const auto &p : parts) {
        auto *button = new QToolButton(this);
        button->setObjectName(name + QLatin1String(p.suffix));
        button->setArrowType(p.arrow);
        button->setAccessibleName(caption + QLatin1Char(' ') + QString::fromLatin1(p.suffix).toLower());
        button->setFixedHeight(11);
        button->setAutoRepeat(true);
        // The direction is copied into the lambda so each button keeps its own value after the
        // loop.
        connect(button, &QToolButton::clicked, this, [this, d = p.direction] { emit stepped(d); });
        column->addWidget(button);
    }
}

} // namespace tess
