/*
 * Holds one page picture and sizes itself to it exactly, so the scroll area around it scrolls over
 * the whole page at any zoom.
 */
#include "PreviewPageWidget.h"

#include <QPaintEvent>
#include <QPainter>

namespace tess {

PreviewPageWidget::PreviewPageWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pctPage"));
    setAccessibleName(QStringLiteral("Page"));
}

void PreviewPageWidget::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    setFixedSize(m_picture.size());
    update();
}

void PreviewPageWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Only the exposed rectangle is copied, at the same place in the picture and on the widget.
    p.drawImage(event->rect(), m_picture, event->rect());
}

} // namespace tess
