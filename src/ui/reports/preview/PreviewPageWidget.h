#pragma once

#include <QImage>
#include <QWidget>

namespace tess {

// The page picture of the preview: shows the current page at the current
// zoom, exactly the picture a JPEG export writes.
class PreviewPageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewPageWidget(QWidget *parent = nullptr);
    void setPicture(QImage picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace tess
