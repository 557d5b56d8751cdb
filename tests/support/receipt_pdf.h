#pragma once

#include "gui/printing/receipt.h"
#include "gui/printing/receipt_output.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Tests: sends every printer into numbered PDF files of one folder while it lives,
// receipts and reports alike, and answers the preview's print dialog without the
// machine's printers (by default it prints on the printer as it is).
// With QUENBY_KEEP_RECEIPTS naming a folder, the files are kept there for a look, each
// fixture in a folder of its own named after the test case, so no case counts the
// files of another.
class PdfReceipts {
public:
    explicit PdfReceipts(const QString &prefix = QStringLiteral("receipt"))
    {
        const QByteArray keep = qgetenv("QUENBY_KEEP_RECEIPTS");
        if (keep.isEmpty()) {
            dir_ = tmp_.path();
        } else {
            const QString parent = QString::fromLocal8Bit(keep);
            QDir().mkpath(parent);
            kept_ = std::make_unique<QTemporaryDir>(parent + u'/' + caseName() + QStringLiteral("-XXXXXX"));
            kept_->setAutoRemove(false);
            dir_ = kept_->path();
        }
        prefix_ = prefix;
        receipts::setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(dir_ + u'/' + prefix_ + QStringLiteral("-%1.pdf").arg(++made_));
            return p;
        });
        receipt_output::setPrintDialog([this](QPrinter &printer, QWidget *) {
            ++printDialogs_;
            return printDialogAnswer_ ? printDialogAnswer_(printer) : true;
        });
    }
    ~PdfReceipts()
    {
        receipts::setPrinterFactory({});
        receipt_output::setPrintDialog({});
    }

    // How the print dialog answers next (true: print), and how often it was asked.
    void answerPrintDialog(std::function<bool(QPrinter &)> answer) { printDialogAnswer_ = std::move(answer); }
    int printDialogs() const { return printDialogs_; }

    void setPrefix(const QString &prefix) { prefix_ = prefix; made_ = 0; }
    // The PDF files written so far (a printer handed out but never drawn on writes none).
    QStringList files() const
    {
        QStringList r;
        for (const QString &f : QDir(dir_).entryList({prefix_ + QStringLiteral("-*.pdf")}, QDir::Files, QDir::Name))
            r << dir_ + u'/' + f;
        return r;
    }

    static QString text(const QString &pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }
    static QString info(const QString &pdf) { return run(QStringLiteral("pdfinfo"), {pdf}); }
    // Page width in millimetres, from pdfinfo's "Page size: w x h pts".
    static double pageWidthMm(const QString &pdf)
    {
        for (const QString &line : info(pdf).split(u'\n')) {
            if (line.startsWith(QLatin1String("Page size:")))
                return line.section(u':', 1).simplified().section(u' ', 0, 0).toDouble() * 25.4 / 72.0;
        }
        return 0;
    }
    static int pages(const QString &pdf)
    {
        for (const QString &line : info(pdf).split(u'\n')) {
            if (line.startsWith(QLatin1String("Pages:")))
                return line.section(u':', 1).trimmed().toInt();
        }
        return 0;
    }

private:
    // "function-data tag" of the running test, as a file name.
    static QString caseName()
    {
        QString name = QString::fromLatin1(QTest::currentTestFunction() ? QTest::currentTestFunction() : "receipts");
        if (const char *tag = QTest::currentDataTag(); tag && *tag)
            name += u'-' + QString::fromUtf8(tag);
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
        return name.replace(unsafe, QStringLiteral("_"));
    }

    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir tmp_;
    std::unique_ptr<QTemporaryDir> kept_;
    QString dir_;
    QString prefix_;
    int made_ = 0;
    int printDialogs_ = 0;
    std::function<bool(QPrinter &)> printDialogAnswer_;
};
