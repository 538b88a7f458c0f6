#pragma once

#include "core/lists/filters/FilterDefinition.h"
#include "core/lists/filters/FilterState.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;

namespace tess {

class DataGateway;

// The filter dialog of one kind, built from its FilterDefinition: one row
// per condition, each switched on by its check box. OK remembers every
// control and switches the filter on; Cancel (or closing the window)
// switches it off. The fragment itself is always built by FilterBuilder
// from the remembered settings, so the dialog and a silent re-query agree.
class FilterDialog : public QDialog
{
    Q_OBJECT

public:
    // Chooses a record of `kind` for a "..." button; returns the chosen key
    // or `currentKey` when nothing was chosen. Set at start-up (the picker).
    using RecordPicker = std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor)>;
    static RecordPicker &recordPicker();

    explicit FilterDialog(const FilterDefinition &definition, QWidget *parent = nullptr);

    QString pbFilter_String;
    bool pbFilterIni = false;
    QString pbCurrent_Form;

    // Reads the remembered controls (and the status and priority lists).
    void load(DataGateway *gateway);

    // The controls' current values, keyed as in the settings.
    FilterState state() const;

    void accept() override;
    void reject() override;

    // Shows the kind's dialog modally and returns the fragment that now
    // applies ("" when cancelled).
    static QString edit(const QString &kind, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRows();
    void applyEnabled(const FilterRow &row);
    void pick(const FilterRow &row);
    void showPicked(const FilterRow &row, qint64 key);
    QString recordName(RecordKind kind, qint64 key) const;

    const FilterDefinition &m_def;
    DataGateway *m_gateway = nullptr;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QWidget *> m_inputs; // by settings key
    QHash<QString, QList<QWidget *>> m_rowInputs;
};

} // namespace tess
