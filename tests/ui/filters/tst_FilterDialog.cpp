/*
 * Checks the filter dialog that a filter definition builds for each record kind. On OK it turns
 * the ticked conditions into a WHERE fragment in pbFilter_String, sets pbFilterIni and saves its
 * entries under the "Filter<kind>" settings section. On Cancel it clears both but keeps the
 * entries for the next opening. It validates typed dates, fills boxes from record pickers and
 * lookup tables, and applies or clears a ListWindow's rows through the Filter button. Each test
 * starts with a fresh database and a scripted prompter, and cleanup clears the static record
 * picker.
 */
#include "../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "ui/lists/ListWindow.h"
#include "ui/app/wiring/RegisterRecordCommands.h"
#include "ui/lists/filters/FilterDialog.h"
#include "core/lists/WhereBuilder.h"
#include "core/lists/filters/FilterState.h"
#include "ui/widgets/DateBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tess;

// Fixture shared by the filter tests; m_prompter records refusals so date errors can be checked.
class tst_FilterDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // Each call builds a new dialog from the kind's definition and loads it against the gateway,
    // so it shows whatever an earlier OK or Cancel saved; the tests rely on this to check what is
    // remembered.
    std::unique_ptr<FilterDialog> open(const QString &kind)
    {
        auto d = std::make_unique<FilterDialog>(*filterDefinition(kind));
        d->load(m_db->m_gateway.get());
        d->show();
        return d;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
    }
    void cleanup()
    {
        // recordPicker is a static hook that one test replaces; it is reset so later tests do not
        // inherit the stub.
        FilterDialog::recordPicker() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void okRemembersAndBuildsTheFragment()
    {
        auto d = open("Person");
        QCOMPARE(d->objectName(), QStringLiteral("FilterPerson"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Person Filter"));
        auto *chk = d->findChild<QCheckBox *>("chkLastName");
        QCOMPARE(chk->text(), QStringLiteral("Last Name: from"));
        auto *from = d->findChild<QLineEdit *>("txtLastName1");
        // The "from" box stays disabled until its checkbox is ticked.
        QVERIFY(!from->isEnabled());
        chk->setChecked(true);
        QVERIFY(from->isEnabled());
        from->setText("M");
        d->findChild<QCheckBox *>("chkDepartment")->setChecked(true);
        d->findChild<QComboBox *>("cmbDepartment")->setCurrentText("=");
        // The apostrophe is doubled inside the SQL literal, while the ampersand passes through
        // unchanged.
        d->findChild<QLineEdit *>("txtDepartment")->setText("R&D's");
        d->findChild<QPushButton *>("cmdOK")->click();
        QVERIFY(d->pbFilterIni);
        // Department comes first although Last Name was ticked first, so the order does not follow
        // ticking. The empty "to" box is filled with the 'ZZZZZZZZZZZZZZ' upper bound, and that
        // value is saved too.
        QCOMPARE(d->pbFilter_String,
                 QStringLiteral(" Department = 'R&D''s' AND LastName  Between 'M' AND 'ZZZZZZZZZZZZZZ'"));
        QCOMPARE(readSetting("FilterPerson", "FilterStatus"), QStringLiteral("On"));
        QCOMPARE(readSetting("FilterPerson", "txtLastName2"), QStringLiteral("ZZZZZZZZZZZZZZ"));

        // Reopened: the confirmed entries come back.
        auto again = open("Person");
        QVERIFY(again->findChild<QCheckBox *>("chkLastName")->isChecked());
        QCOMPARE(again->findChild<QLineEdit *>("txtDepartment")->text(), QStringLiteral("R&D's"));
        QCOMPARE(again->findChild<QComboBox *>("cmbDepartment")->currentText(), QStringLiteral("="));
        again->findChild<QPushButton *>("cmdCancel")->click();
        // Cancel empties the fragment and saves FilterStatus as Off.
        QVERIFY(!again->pbFilterIni);
        QVERIFY(again->pbFilter_String.isEmpty());
        QCOMPARE(readSetting("FilterPerson", "FilterStatus"), QStringLiteral("Off"));
        // Cancel switches off but keeps the entries for next time.
        QCOMPARE(readSetting("FilterPerson", "chkLastName"), QStringLiteral("1"));
    }

    // Dates typed whole into the range boxes are the dates filtered on and
    // remembered; one that is no date is refused naming its box, and the
    // dialog stays open.
    void typedDateRange()
    {
        auto d = open("Task");
        d->findChild<QCheckBox *>("chkStartDate")->setChecked(true);
        // Waiting for the window to become active gives the DateBox keyboard focus, so the
        // simulated keys reach it.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        const auto type = [&](const char *name, const QString &text) {
            auto *box = d->findChild<DateBox *>(name);
            box->setFocus();
            // Ctrl+A selects the old text so the typed text replaces it, and Tab moves focus away
            // so the box takes the new value.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        };
        // February 31 does not exist, so this entry must be refused, while the ISO-formatted end
        // date is accepted.
        type("StartDate1", QStringLiteral("31 Feb 2024"));
        type("StartDate2", QStringLiteral("2024-12-31"));
        QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        // The refusal leaves no filter, keeps the dialog open and names the box by its label,
        // "Start Date from".
        QVERIFY(!d->pbFilterIni);
        QVERIFY(d->isVisible());
        QVERIFY2(m_prompter->texts().join('|').contains("Start Date from: \"31 Feb 2024\" is not a date."),
                 qPrintable(m_prompter->texts().join('|')));
        type("StartDate1", QStringLiteral("20 Dec 2024"));
        QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QVERIFY(d->pbFilterIni);
        // The end date 2024-12-31 shows up as 2025-01-01, the following day, so the range covers
        // the whole last day.
        QVERIFY2(d->pbFilter_String.contains(WhereBuilder::dateLiteral(QDate(2024, 12, 20)))
                     && d->pbFilter_String.contains(WhereBuilder::dateLiteral(QDate(2025, 1, 1))),
                 qPrintable(d->pbFilter_String));
        // The date is saved in the locale format given by FilterState::dateFormat, not as typed.
        QCOMPARE(readSetting("FilterTask", "StartDate1"), QLocale().toString(QDate(2024, 12, 20), FilterState::dateFormat()));
    }

    void pickedRecordsAndLists()
    {
        m_db->exec("insert into Person (PKey, FirstName, LastName) values (5, 'Ann', 'Lee')");
        // Statusn is rebuilt with exactly two rows so the status combo must list exactly two
        // entries.
        m_db->exec("delete from Statusn");
        m_db->exec("insert into Statusn (PKey, StatusDesc, StatusR) values (1, 'Open', 1)");
        m_db->exec("insert into Statusn (PKey, StatusDesc, StatusR) values (2, 'Done', 0)");
        // The stub picker returns person 5 for a Person request and 0 otherwise; the box shows the
        // person's name, while the fragment uses the key.
        FilterDialog::recordPicker() = [](RecordKind kind, qint64, QWidget *) { return kind == RecordKind::Person ? 5 : 0; };
        auto d = open("Task");
        d->findChild<QCheckBox *>("chkManager")->setChecked(true);
        d->findChild<QToolButton *>("cmdManager")->click();
        QCOMPARE(d->findChild<QLineEdit *>("txtManager")->text(), QStringLiteral("Ann Lee"));
        d->findChild<QCheckBox *>("chkStatus")->setChecked(true);
        auto *status = d->findChild<QComboBox *>("cmbStatus");
        QCOMPARE(status->count(), 2);
        status->setCurrentIndex(status->findText("Done"));
        d->findChild<QPushButton *>("cmdOK")->click();
        // The status condition uses Done's PKey 2, not its text.
        QCOMPARE(d->pbFilter_String, QStringLiteral(" Manager =5 AND Status =2"));
        auto again = open("Task");
        QCOMPARE(again->findChild<QLineEdit *>("txtManager")->text(), QStringLiteral("Ann Lee"));
        QCOMPARE(again->findChild<QComboBox *>("cmbStatus")->currentText(), QStringLiteral("Done"));
    }

    void listFilterButtonAppliesAndCancels()
    {
        // Registering the record commands gives the list window its Filter button.
        registerRecordCommands();
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        // Both persons are in category 1, which matches the Staff group saved as the list's group,
        // so the unfiltered list shows two rows.
        m_db->exec("insert into Person (PKey, FirstName, LastName, City, Categories) values (1, 'A', 'A', 'Oslo', 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, City, Categories) values (2, 'B', 'B', 'Rome', 1)");
        writeSetting("PersonList", "PersonGroup", "gr1");
        ListWindow list;
        list.setKind(RecordKind::Person);
        list.show();
        QCOMPARE(list.rowCount(), 2);
        auto *filter = list.findChild<QToolButton *>("cmdFilter");
        QVERIFY(filter->isVisible());
        // The Filter button opens the dialog modally, and click() does not return until it closes,
        // so each answer is queued with a zero timer to run inside the dialog's event loop.
        const auto answer = [](const char *button, std::function<void(QWidget *)> fill) {
            QTimer::singleShot(0, [button, fill] {
                auto *d = qobject_cast<FilterDialog *>(QApplication::activeModalWidget());
                QVERIFY(d);
                fill(d);
                d->findChild<QPushButton *>(button)->click();
            });
        };
        answer("cmdOK", [](QWidget *d) {
            d->findChild<QCheckBox *>("chkCity")->setChecked(true);
            d->findChild<QComboBox *>("cmbCity")->setCurrentText("Like");
            // A "Like" condition on "Os" keeps only the Oslo row, so the list drops to one row.
            d->findChild<QLineEdit *>("txtCity")->setText("Os");
        });
        filter->click();
        QCOMPARE(list.rowCount(), 1);
        // The button's filterActive property marks that a filter is applied.
        QVERIFY(filter->property("filterActive").toBool());
        answer("cmdCancel", [](QWidget *) {});
        filter->click();
        // Cancel removes the filter, and both rows come back.
        QCOMPARE(list.rowCount(), 2);
        QVERIFY(!filter->property("filterActive").toBool());
    }
};

QTEST_MAIN(tst_FilterDialog)
#include "tst_FilterDialog.moc"
