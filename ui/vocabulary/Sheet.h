#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class SheetHost;

// A modal sheet of a window: a panel drawn inside the window, over its
// content (SheetHost), that keeps the keyboard to itself until it closes.
// It is called like a dialog: open() or exec(), then done(), accept() or
// reject(), and finished() when it closes. Tab and Shift+Tab go round its
// own controls; Escape rejects it (a sheet may refuse, see reject());
// Return presses the focused button, elsewhere the default button. The focus
// goes back to the control that had it when the sheet opened. Without a
// parent it shows as a window of its own (tests, pictures).
class Sheet : public QWidget
{
    Q_OBJECT

public:
    enum Result
    {
        Rejected,
        Accepted,
    };

    explicit Sheet(QWidget *parent = nullptr);
    ~Sheet() override;
    Q_DISABLE_COPY_MOVE(Sheet)

    // The title a screen reader names the sheet by.
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // The message a screen reader reads with the title when the sheet opens
    // (Orca reads a dialog's loose labels only when they hold three words or
    // more, which Chinese never does). The parts that show it are read
    // through it and not listed again.
    void setDescription(const QString &description, const QList<QWidget *> &shownIn = {});
    virtual QString description() const { return m_description; }
    // Whether the part is read through the description.
    bool showsDescription(const QWidget *part) const;

    // Presents the sheet over the window of its parent and returns at once;
    // a sheet already showing there goes first.
    void open();
    // Presents the sheet and waits in a local event loop until it closes;
    // for callers that must answer before they return. The sheet may be
    // gone on return (its window closed): read the result, not the sheet.
    int exec();
    // Presented and not yet closed (it may still wait its turn).
    bool isOpen() const { return m_open; }

    int result() const { return m_result; }
    // Closes the sheet with the result and emits finished().
    void done(int result);
    void accept() { done(Accepted); }
    // Escape and the window frame of a sheet on its own end here; a sheet
    // that must not close yet refuses by not calling this.
    virtual void reject();

    // Return presses it unless the focus is on another button.
    void setDefaultButton(QAbstractButton *button);
    QAbstractButton *defaultButton() const { return m_defaultButton; }
    // The control that takes the focus when the sheet opens; the first one
    // in reading order when none is set.
    void setFirstFocus(QWidget *widget);
    // The controls Tab stops at now, in reading order.
    QList<QWidget *> tabStops() const;
    // Puts the focus on the first control (or keeps it inside).
    void focusInside();

    // Whether the sheet lies in a window's sheet host (else it draws its own
    // background).
    bool hosted() const;

Q_SIGNALS:
    void finished(int result);
    void accepted();
    void rejected();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Tells assistive tools that the description changed.
    void descriptionChanged();

private:
    friend class SheetHost;

    QString m_title;
    QString m_description;
    QList<QPointer<QWidget>> m_describedBy;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QWidget> m_firstFocus;
    QPointer<SheetHost> m_host;
    bool m_open = false;
    int m_result = Rejected;
};
