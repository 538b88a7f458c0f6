#pragma once

#include "core/reports/RecordSheet.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tess {

class DateBox;

class DataGateway;
class RememberedBoxes;

// The "General" page of the project editor: the project's own fields, the
// duration and its spinners, and the family's expenses (read-only). The
// page only shows and collects values; the editor loads and saves them.
class ProjectGeneralPage : public QWidget
{
    Q_OBJECT
public:
    ProjectGeneralPage(RememberedBoxes *remembered, QWidget *parent = nullptr);

    // Status, priority, category and type lists.
    void fillLists(DataGateway &gateway);

    QString projectName() const;
    void setProjectName(const QString &name);
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *budgetBox() const { return m_budget; }

    // The parent box: its key (0 while unticked or empty) and what it shows.
    qint64 parentKey() const;
    QString parentText() const;
    bool parentTicked() const;
    void showParent(qint64 key, const QString &text);
    QToolButton *parentButton() const { return m_parentButton; }
    // The box and its button enabled and white only while ticked; otherwise
    // disabled in the window's colour. `editable` false keeps them disabled.
    void applyParentLook(bool editable);

    QDate startDate() const;
    QDate endDate() const;
    void setDates(const QDate &start, const QDate &end);

    QString budgetText() const;
    void setBudgetText(const QString &text);
    QString percentText() const;
    void setPercentText(const QString &text);
    QString durationText() const;
    // The duration box and the end date it gives (start + days).
    void setDuration(int days);
    // The duration box shows the dates' difference again.
    void showDurationFromDates();

    qint64 clientKey() const;
    void showClient(qint64 key, const QString &text);
    QToolButton *clientButton() const { return m_clientButton; }
    qint64 managerKey() const;
    void showManager(qint64 key, const QString &text);
    QToolButton *managerButton() const { return m_managerButton; }

    int category() const;
    int type() const;
    int status() const;
    int priority() const;
    void selectCodes(int category, int type, int status, int priority);

    QString department() const;
    void setDepartment(const QString &text);
    QString comments() const;
    void setComments(const QString &text);

    void showExpenses(const QString &estimate, const QString &actual);

    // The printed sheet's caption/value pairs (the comments last).
    QVector<SheetPair> sheetPairs() const;

signals:
    void edited();
    void parentClicked();
    void clientClicked();
    void managerClicked();
    // A spinner was clicked or a number box was left: the editor applies
    // the rules of the box.
    void budgetStepped(int direction);
    void percentStepped(int direction);
    void durationStepped(int direction);
    void budgetLeft();
    void percentLeft();
    void durationLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(RememberedBoxes *remembered);
    QLineEdit *line(const char *name, const QString &caption, bool readOnly = false);
    QComboBox *combo(const char *name, const QString &caption);
    void durationFromDates();
    void endFromDuration();
    void parentToggled(bool on);

    bool m_showing = false;
    bool m_editable = true;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_hasParent = nullptr;
    QLineEdit *m_parent = nullptr;
    QToolButton *m_parentButton = nullptr;
    DateBox *m_start = nullptr;
    DateBox *m_end = nullptr;
    QLineEdit *m_duration = nullptr;
    QLineEdit *m_budget = nullptr;
    QLineEdit *m_percent = nullptr;
    QLineEdit *m_client = nullptr;
    QToolButton *m_clientButton = nullptr;
    QLineEdit *m_manager = nullptr;
    QToolButton *m_managerButton = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_priority = nullptr;
    QLineEdit *m_department = nullptr;
    QLineEdit *m_estimate = nullptr;
    QLineEdit *m_actual = nullptr;
    QPlainTextEdit *m_comments = nullptr;
};

} // namespace tess
