#pragma once

#include "core/app/login/Rights.h"

#include <QString>
#include <QVector>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tess {

class DataGateway;
class Recordset;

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

// A text box bound to a field: shown as stored, saved as typed or trimmed.
struct TextField {
    QLineEdit *box = nullptr;
    QString field;
    bool trimmed = false;
};
void showFields(const QVector<TextField> &fields, const Recordset &rs);
void writeFields(const QVector<TextField> &fields, Recordset &rs);

// Reads `sql` into `rs` and moves to its first row; false when the read
// failed (told to the user) or found nothing (a record removed meanwhile,
// which leaves what the window shows as it was).
bool readFirstRow(DataGateway &gateway, const QString &sql, Recordset &rs);
// How company `key` is shown (its Fullname, else its name); empty when
// there is no such company.
QString companyDisplayName(DataGateway &gateway, int key);

// Tells the user why a typed number cannot be saved and puts the focus in
// its box; true when the box holds a number (empty counts as 0).
bool checkNumberBox(QLineEdit *box, const QString &caption, double *value);

} // namespace EditorSupport

} // namespace tess
