#pragma once

#include "core/app/login/Rights.h"
#include "core/editors/money/PickedRecords.h"

#include <QString>
#include <QVector>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tess {

class DataGateway;

// What the person and company editors share besides their pages.
namespace EditorSupport {

// The current user may change records of this right's kind (administrators
// always).
bool mayEdit(Rights::Right editRight);
// The logged-in user has the right (an administrator has them all).
bool hasRight(Rights::Right right);
// The saving user's key (0 without a login).
int currentUserKey();
// The program's gateway (nullptr without one).
DataGateway *gateway();

// Fills a category or type list from a group table ("PersonGroup") in tree
// order with indented names, each item carrying its GroupID; an empty first
// item stands for "none".
void fillGroupCombo(QComboBox *box, DataGateway &gateway, const QString &table);
// The group key of the chosen item, 0 when none.
int groupOf(const QComboBox *box);
void selectGroup(QComboBox *box, int groupId);

// The "..." button beside a box that opens a picker.
QToolButton *pickButton(QWidget *parent, const char *name, const QString &accessible);

void setBoxText(QLineEdit *box, const QString &text);
QString boxText(const QLineEdit *box, bool trimmed);
// A text box bound to a field of a record: shown as stored, saved as
// typed or trimmed.
template <class Record>
struct TextField {
    QLineEdit *box = nullptr;
    QString Record::*field = nullptr;
    bool trimmed = false;
};
template <class Record>
void showFields(const QVector<TextField<Record>> &fields, const Record &record)
{
    for (const TextField<Record> &f : fields)
        setBoxText(f.box, record.*(f.field));
}
template <class Record>
void writeFields(const QVector<TextField<Record>> &fields, Record &record)
{
    for (const TextField<Record> &f : fields)
        record.*(f.field) = boxText(f.box, f.trimmed);
}

// Whether a picked record was read: false when the read failed (told to
// the user) or found nothing (a record removed meanwhile, which leaves
// what the window shows as it was).
bool found(const PickedRow &row);
// How company `key` is shown (its Fullname, else its name); empty when
// there is no such company.
QString companyDisplayName(DataGateway &gateway, int key);

// Tells the user why a typed number cannot be saved and puts the focus in
// its box; true when the box holds a number (empty counts as 0).
bool checkNumberBox(QLineEdit *box, const QString &caption, double *value);

} // namespace EditorSupport

} // namespace tess
