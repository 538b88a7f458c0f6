#pragma once

#include "core/reports/ReportDocument.h"
#include "core/reports/ReportPagination.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;

namespace tess {

// The fonts a report prints with: the program's font choice (name and
// size for every caption and text, italic for texts and totals).
struct ReportFonts {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool italic = false;

    static ReportFonts fromProgramSettings();
};

// Paints a report document page by page in twips: a report header with the
// title (first page), a page header with the column captions, "Page" and
// the page number and ruling lines, the detail rows, a page footer line,
// and after the last row the totals ("Total:", "Total cost:").
class ReportRenderer
{
public:
    ReportRenderer(const ReportDocument &document, ReportFonts fonts);

    // Paints the printer's page range (all pages when none is chosen).
    // False, with the reason in `error`, when the device cannot be painted.
    bool render(QPrinter *printer, QString *error = nullptr) const;
    // Pages the document takes on a page of `pageTwips` (printable area).
    QVector<ReportPage> pages(const QSizeF &pageTwips) const;
    // Splits a text into the lines it takes in a column of a given width
    // (twips) in the report's text font: at its line breaks, then between
    // words, and inside a word longer than the column.
    static std::function<QStringList(const QString &text, int widthTwips)> lineBreaker(const ReportFonts &fonts);

private:
    struct Metrics;
    Metrics metrics(const QSizeF &pageTwips) const;
    void paintPage(QPainter &painter, const Metrics &m, const ReportPage &page, int pageNumber) const;
    int paintReportHeader(QPainter &painter, const Metrics &m) const;
    int paintPageHeader(QPainter &painter, const Metrics &m, int top, int pageNumber) const;
    void paintRow(QPainter &painter, const Metrics &m, int row, int top) const;
    void paintReportFooter(QPainter &painter, const Metrics &m, int top) const;
    void paintText(QPainter &painter, const QFont &font, const QRectF &rect, Qt::Alignment alignment,
                   const QString &text) const;

    const ReportDocument &m_doc;
    QFont m_textFont;
    QFont m_captionFont;
    QFont m_titleFont;
    QFont m_subtitleFont;
};

} // namespace tess
