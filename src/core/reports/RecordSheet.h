#pragma once

#include "ReportData.h"
#include "ReportDocument.h"
#include "ReportPagination.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

// One line of a record's first page: a label's caption and the value its
// input shows.
struct SheetPair {
    QString caption;
    QString value;
    bool operator==(const SheetPair &o) const = default;
};

// A printed record sheet: the record's title, then its caption/value pairs
// in two columns, one pair a row, through the same report document the
// lists print with (page header, page numbers, ruling lines, page breaks).
// A value longer than its column continues on rows of its own below the
// caption, as the line breaker splits it (default: at its line breaks).
class RecordSheet : public ReportData
{
public:
    static constexpr int CaptionWidth = 2600; // twips
    static constexpr int MinValueWidth = 1500;
    // The lines `text` takes in a column `widthTwips` wide.
    using LineBreaker = std::function<QStringList(const QString &text, int widthTwips)>;

    RecordSheet(const QString &title, const QVector<SheetPair> &pairs, int portraitWidth,
                const LineBreaker &breaker = LineBreaker());
    RecordSheet(const RecordSheet &) = delete;
    RecordSheet &operator=(const RecordSheet &) = delete;

    const ReportDocument &document() const { return m_document; }
    int valueWidth() const { return m_valueWidth; }

    int rowCount() const override { return m_rows.size(); }
    int fieldCount() const override { return 2; }
    QVariant value(int row, int field) const override;

private:
    QVector<SheetPair> m_rows;
    ReportDocument m_document;
    int m_valueWidth = 0;
};

} // namespace tess
