#pragma once

#include "core/app/Prompter.h"

#include <QList>
#include <QQueue>

// Records every prompt and answers from queues (default: Ok / No / cancel;
// text input, folder and print dialogs cancelled).
class ScriptedPrompter : public tess::Prompter
{
public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        QString details; // the scrollable part of a message with details
    };

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override
    {
        shown.append({text, title, buttons, icon});
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No);
    }
    Answer messageWithDetails(const QString &text, const QString &details, const QString &title, Icon icon) override
    {
        const Answer answer = message(text, title, Buttons::Ok, icon);
        shown.last().details = details;
        return answer;
    }
    QString openFile(const FileDialog &d) override
    {
        fileDialogs.append(d);
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(const FileDialog &d) override
    {
        fileDialogs.append(d);
        return files.isEmpty() ? QString() : files.dequeue();
    }

    // Text input: answered from `typed` (cancelled when it is empty).
    bool inputText(const TextInput &input, QString &text) override
    {
        textInputs.append(input);
        if (typed.isEmpty())
            return false;
        text = typed.dequeue();
        return true;
    }
    // Folder choice: answered from `folders` (cancelled when empty).
    QString chooseFolder(const FolderDialog &d) override
    {
        folderDialogs.append(d);
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    // Print dialog: answered from `prints` (cancelled when empty); an answer
    // with fromPage 0 takes the whole range offered, an empty output file
    // the offered one.
    bool choosePrint(PrintChoice &choice) override
    {
        printDialogs.append(choice);
        if (prints.isEmpty())
            return false;
        PrintChoice answer = prints.dequeue();
        if (answer.fromPage <= 0) {
            answer.fromPage = choice.minPage;
            answer.toPage = choice.maxPage;
        }
        answer.minPage = choice.minPage;
        answer.maxPage = choice.maxPage;
        answer.title = choice.title;
        choice = answer;
        return true;
    }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown &s : shown)
            t << s.text;
        return t;
    }

    QList<Shown> shown;
    QQueue<Answer> answers;
    QList<FileDialog> fileDialogs;
    QQueue<QString> files;
    QList<TextInput> textInputs;
    QQueue<QString> typed;
    QList<FolderDialog> folderDialogs;
    QQueue<QString> folders;
    QList<PrintChoice> printDialogs;
    QQueue<PrintChoice> prints;
};
