// The widget prompter's new dialogs, driven like a user would.

#include "ModalHelper.h"

#include "ui/app/WidgetPrompter.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tess;

// Drives WidgetPrompter's input dialog through whenModal, whose callback receives the modal widget
// that inputText opens and answers it as a user would.
class tst_WidgetPrompter : public QObject
{
    Q_OBJECT

private slots:
    void textInputTypedOrCancelled()
    {
        WidgetPrompter prompter;
        Prompter::TextInput input;
        input.title = QStringLiteral("New folder");
        input.prompt = QStringLiteral("Name of the new folder:");
        input.text = QStringLiteral("Backups");

        QString seenTitle, seenPrompt, seenText;
        // The handler is registered before inputText is called, since inputText only returns once
        // its dialog has closed.
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            QVERIFY(dialog);
            seenTitle = dialog->windowTitle();
            seenPrompt = dialog->labelText();
            seenText = dialog->textValue();
            dialog->setTextValue(QStringLiteral("Archive 2024"));
            dialog->accept();
        });
        // A marker value lets the test tell that accepting overwrites text and that rejecting
        // leaves it as it was.
        QString text = QStringLiteral("unchanged");
        QVERIFY(prompter.inputText(input, text));
        QCOMPARE(seenTitle, input.title);
        QCOMPARE(seenPrompt, input.prompt);
        QCOMPARE(seenText, input.text);
        QCOMPARE(text, QStringLiteral("Archive 2024"));

        // Rejecting makes inputText return false and keeps text untouched.
        whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        text = QStringLiteral("unchanged");
        QVERIFY(!prompter.inputText(input, text));
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    void passwordInputIsHidden()
    {
        WidgetPrompter prompter;
        Prompter::TextInput input;
        input.password = true;
        // Starts as Normal so the comparison fails if the callback never ran.
        QLineEdit::EchoMode mode = QLineEdit::Normal;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            mode = dialog->textEchoMode();
            dialog->reject();
        });
        QString text;
        // The result is ignored; only the echo mode seen while the dialog was open matters.
        prompter.inputText(input, text);
        QCOMPARE(mode, QLineEdit::Password);
    }
};

QTEST_MAIN(tst_WidgetPrompter)
#include "tst_WidgetPrompter.moc"
