#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tess {

struct DataStatus;

// Every message box, question and file dialog of the program goes through
// this interface, so that windows run headless under test: tests install a
// scripted prompter that records what was shown and answers from a queue.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    struct FileDialog {
        QString title;
        QString filter;          // "Database (*.mdb);;All files (*)"
        QString defaultSuffix;
        QString directory;
        QString fileName;
        bool confirmOverwrite = true; // off where the caller asks its own question
    };

    // What the font dialog shows and gives back; the colour is a Windows
    // value (blue in the high byte).
    struct FontChoice {
        QString name;
        double size = 8;
        bool bold = false;
        bool italic = false;
        int charset = 0;
        int color = 0;
    };

    // A line of text the user types ("Name of the new folder:").
    struct TextInput {
        QString title;
        QString prompt;
        QString text;          // shown selected at the start
        bool password = false; // typed text not shown
    };

    struct FolderDialog {
        QString title;
        QString directory;     // where it starts
    };

    // The system print dialog: what the caller offers, and what the user
    // chose (printer, page range, copies, or a file to print to).
    struct PrintChoice {
        QString title = QStringLiteral("Print");
        int minPage = 1;       // the allowed range
        int maxPage = 1;
        int fromPage = 1;      // the range chosen (all pages: min..max)
        int toPage = 1;
        int copies = 1;
        QString printerName;   // empty: the default printer
        QString outputFile;    // not empty: print into this (PDF) file
    };

    virtual ~Prompter() = default;

    virtual Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) = 0;
    // A question whose preselected answer is `defaultAnswer` (so that Enter
    // does the safe thing). Prompters without the notion answer message().
    virtual Answer question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                            Answer defaultAnswer)
    {
        Q_UNUSED(defaultAnswer);
        return message(text, title, buttons, icon);
    }
    // A message with a long part (every line an import skipped) that is
    // shown in a scrollable box beneath it, so the box fits the screen.
    // Prompters without the notion show both as one text.
    virtual Answer messageWithDetails(const QString &text, const QString &details, const QString &title, Icon icon)
    {
        return message(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, title, Buttons::Ok, icon);
    }
    // The font dialog with the colour; false when cancelled (nothing changed).
    virtual bool chooseFont(FontChoice &choice)
    {
        Q_UNUSED(choice);
        return false;
    }
    // Empty text when cancelled.
    virtual QString openFile(const FileDialog &dialog) = 0;
    virtual QString saveFile(const FileDialog &dialog) = 0;
    // False when cancelled (`text` unchanged); otherwise `text` holds what
    // was typed.
    virtual bool inputText(const TextInput &input, QString &text)
    {
        Q_UNUSED(input);
        Q_UNUSED(text);
        return false;
    }
    // An existing folder; empty when cancelled.
    virtual QString chooseFolder(const FolderDialog &dialog)
    {
        Q_UNUSED(dialog);
        return {};
    }
    // False when cancelled; otherwise `choice` holds the user's choice.
    virtual bool choosePrint(PrintChoice &choice)
    {
        Q_UNUSED(choice);
        return false;
    }

    // Conveniences over message().
    void inform(const QString &text, const QString &title = QString());
    void warn(const QString &text, const QString &title = QString());
    void error(const QString &text, const QString &title = QString());
    // A failed read or save, unless the gateway has shown it already (an
    // unreachable web server is told once, not by every caller).
    void failure(const DataStatus &status, const QString &title = QString());
    bool askYesNo(const QString &text, const QString &title = QString());
    // What an import did: its headline, with what it skipped beneath; a
    // warning when it did not get through.
    void importSummary(const QString &headline, const QString &details, bool complete, const QString &title = QString());

    // The prompter in force; windows call this, tests replace it.
    static Prompter &instance();
    static void install(std::shared_ptr<Prompter> prompter);

private:
    static std::shared_ptr<Prompter> &storage();
};

// Answers nothing interactively: messages go to stderr, questions get
// their default (Cancel / No), file dialogs are cancelled. In force until
// the user interface installs its widget prompter.
class ConsolePrompter : public Prompter
{
public:
    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    QString openFile(const FileDialog &dialog) override;
    QString saveFile(const FileDialog &dialog) override;
};

} // namespace tess
