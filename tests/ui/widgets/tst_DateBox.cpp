// The one date box, driven with the keys a person presses: a whole date
// typed into a blank box, typed over a selection, cleared; what is no date
// stays as typed and is refused by the box's name; Up, Down and the
// calendar still work.

#include "ui/widgets/DateBox.h"

#include "core/editors/DateInput.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tess;

class tst_DateBox : public QObject
{
    Q_OBJECT

    struct Window {
        QWidget window;
        DateBox *box;
        QLineEdit *other; // where the focus goes when editing ends
        explicit Window(bool nullable)
        {
            box = new DateBox(QStringLiteral("dtBirthday"), QStringLiteral("Birthday"), &window);
            box->setNullable(nullable);
            other = new QLineEdit(&window);
            other->move(0, 40);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            box->setFocus();
        }
        // Types `text` over the whole box, as after a triple click, and
        // ends with `end` (Enter, or Tab to the next box).
        void typeOver(const QString &text, Qt::Key end = Qt::Key_Return)
        {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClicks(box, text);
            if (end == Qt::Key_Tab)
                other->setFocus(Qt::TabFocusReason);
            else
                QTest::keyClick(box, end);
        }
    };

private slots:
    void typedDateIsKept_data()
    {
        QTest::addColumn<QDate>("before"); // invalid: a blank box
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QDate birthday(1990, 12, 20);
        QTest::newRow("blank box, month name") << QDate() << "20 Dec 1990" << birthday;
        QTest::newRow("blank box, short format") << QDate() << dateBoxText(birthday) << birthday;
        QTest::newRow("over a date, month name") << QDate(1970, 1, 2) << "15 Mar 1985" << QDate(1985, 3, 15);
        QTest::newRow("over a date, short format") << QDate(1970, 1, 2) << dateBoxText(birthday) << birthday;
        QTest::newRow("over a date, ISO") << QDate(1970, 1, 2) << "1990-12-20" << birthday;
    }
    void typedDateIsKept()
    {
        QFETCH(QDate, before);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        for (Qt::Key end : {Qt::Key_Return, Qt::Key_Tab}) {
            Window w(true);
            w.box->setDate(before);
            QSignalSpy changed(w.box, &DateBox::dateChanged);
            QSignalSpy edited(w.box, &DateBox::edited);
            w.typeOver(typed, end);
            QCOMPARE(w.box->date(), expected);
            QCOMPARE(w.box->text(), dateBoxText(expected));
            QCOMPARE(w.box->refusal(), QString());
            // One change when the date is complete, none for each key.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().toDate(), expected);
            QVERIFY(edited.count() > 0);
        }
    }

    // Clearing: none where a box may hold none, refused where one is needed.
    void clearing()
    {
        Window nullable(true);
        nullable.box->setDate(QDate(1990, 12, 20));
        nullable.typeOver(QString());
        QCOMPARE(nullable.box->date(), QDate());
        QCOMPARE(nullable.box->refusal(), QString());
        QVERIFY(DateBox::commitAll(&nullable.window) == nullptr);

        Window needed(false);
        needed.box->setDate(QDate(2024, 6, 1));
        needed.typeOver(QString());
        QCOMPARE(needed.box->text(), QString());
        QCOMPARE(needed.box->refusal(), QStringLiteral("Birthday: enter a date."));
        QCOMPARE(DateBox::commitAll(&needed.window), needed.box);
    }

    // A text that is no date stays as typed, the box keeps the last date it
    // had (never a blank), and storing is refused by the box's name.
    void noDateIsRefusedByName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no such day") << "31 Feb 2024";
        QTest::newRow("half a date") << "20 Dec";
        QTest::newRow("misspelt") << "20 Dex 1990";
        QTest::newRow("blanks squeezed in") << " 20Dec199";
    }
    void noDateIsRefusedByName()
    {
        QFETCH(QString, typed);
        Window w(true);
        w.box->setDate(QDate(1990, 12, 20));
        QSignalSpy changed(w.box, &DateBox::dateChanged);
        w.typeOver(typed, Qt::Key_Tab);
        QCOMPARE(w.box->text(), typed);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(w.box->date(), QDate(1990, 12, 20));
        QVERIFY2(w.box->refusal().startsWith(QStringLiteral("Birthday: \"%1\" is not a date.").arg(typed.trimmed())),
                 qPrintable(w.box->refusal()));
        QCOMPARE(DateBox::commitAll(&w.window), w.box);
    }

    void upDownAndCalendar()
    {
        Window w(true);
        QTest::keyClick(w.box, Qt::Key_Up); // a blank box starts at today
        QCOMPARE(w.box->date(), QDate::currentDate());
        w.box->setDate(QDate(2024, 2, 28));
        QTest::keyClick(w.box, Qt::Key_Up);
        QTest::keyClick(w.box, Qt::Key_Up);
        QCOMPARE(w.box->date(), QDate(2024, 3, 1));
        QTest::keyClick(w.box, Qt::Key_Down);
        QCOMPARE(w.box->text(), dateBoxText(QDate(2024, 2, 29)));

        auto *button = w.box->findChild<QToolButton *>(QStringLiteral("cmdCalendar"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Calendar"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCalendarWidget *calendar = w.box->calendar();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 2, 29));
        QSignalSpy changed(w.box, &DateBox::dateChanged);
        emit calendar->clicked(QDate(2024, 3, 10));
        QCOMPARE(w.box->date(), QDate(2024, 3, 10));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!calendar->isVisible());

        w.box->setReadOnly(true);
        QTest::keyClick(w.box, Qt::Key_Up);
        QCOMPARE(w.box->date(), QDate(2024, 3, 10));
    }
};

QTEST_MAIN(tst_DateBox)
#include "tst_DateBox.moc"
