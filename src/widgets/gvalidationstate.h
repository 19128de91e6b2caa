#pragma once

#include "widgets/gvalidatebutton.h"

#include <QExplicitlySharedDataPointer>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>

/// What a validator found about a value: a level, a message for the user, the id under
/// which the finding can be ignored and optional action buttons.
///
/// Copies share one record and there is no copy-on-write: a button added through one copy,
/// and the cached answer of `isIgnored`, are seen through every copy. When the last copy
/// goes, the buttons are handed to `deleteLater`, so a button whose click is still being
/// handled lives until control is back in the event loop.
///
/// A finding can be ignored everywhere (`GGlobalIgnoreList`) or in one file: the "ignore-list
/// owner" is an object standing for that file whose string-list property "ignoredWarnings"
/// names the ids ignored there. The owner is watched: once destroyed it counts as none.
class GValidationState
{
public:
    enum Level {
        Ok = 0, ///< nothing to report (the level of an empty list)
        Info = 1, ///< a hint; the value is accepted
        Warning = 2, ///< accepted but doubtful
        Error = 3, ///< invalid
    };

    /// A state of level Ok with no message.
    GValidationState();
    GValidationState(int level, const QString& warningId, QObject* ignoreListOwner, const QString& message);
    GValidationState(const GValidationState& other);
    GValidationState& operator=(const GValidationState& other);
    virtual ~GValidationState();

    virtual QString message() const;

    int level() const;
    QString warningId() const;
    QObject* ignoreListOwner() const;
    /// The action buttons; they stay owned by the state.
    QList<GValidateButton*> buttons() const;
    bool hasButtons() const;

    /// Never for an error; otherwise whether the owner's "ignoredWarnings" or the global
    /// ignore list holds the id. Answered once per record: later calls, through any copy,
    /// repeat the first answer.
    bool isIgnored() const;

    /// Appends the button (the record takes it over) and returns a copy of this state.
    GValidationState addButton(GValidateButton* button) const;
    /// Adds an "Ignore always" button for the warning id.
    GValidationState withIgnoreGlobalButton() const;
    /// Adds an "Ignore in file" button writing to `owner`; a null owner adds nothing.
    GValidationState withIgnoreFileButton(QObject* owner) const;

private:
    struct Record;
    QExplicitlySharedDataPointer<Record> d;
};

using GValidationStateList = QList<GValidationState>;

Q_DECLARE_METATYPE(GValidationState)

/// Registers `GValidationState` and `GValidationStateList` as meta types under those names
/// (done once by the first state made; call it where a queued connection needs them earlier).
void registerValidationMetaTypes();

/// The icon of a level: information, warning or error; a null icon for any other level.
QIcon validationLevelIcon(int level);

/// Puts the warning id on the permanent global ignore list, then asks to validate again.
class GValidateButtonIgnoreGlobal : public GValidateButton
{
    Q_OBJECT
public:
    explicit GValidateButtonIgnoreGlobal(const QString& warningId);
    QString warningId() const { return m_warningId; }

private slots:
    void exec() override;

private:
    QString m_warningId;
};

/// Appends the warning id to the owner's "ignoredWarnings" list, then asks to validate
/// again; with no owner (or one already destroyed) it does nothing.
class GValidateButtonIgnoreFile : public GValidateButton
{
    Q_OBJECT
public:
    GValidateButtonIgnoreFile(QObject* owner, const QString& warningId);
    QObject* owner() const { return m_owner; }
    QString warningId() const { return m_warningId; }

private slots:
    void exec() override;

private:
    QPointer<QObject> m_owner;
    QString m_warningId;
};

// Tests over lists of states.

/// No state of level Error (an empty list is valid).
bool isValidationListValid(const GValidationStateList& states);
/// Some Info or Warning state that is not ignored.
bool hasUnignoredWarnings(const GValidationStateList& states);
/// Some state that is not ignored and has a button.
bool hasUnignoredButtons(const GValidationStateList& states);
/// The list is not empty and none of its states is ignored.
bool hasNoIgnoredStates(const GValidationStateList& states);

// Ready-made lists of one state.

/// An Error state: no warning id, no owner, no button.
GValidationStateList makeErrorStateList(const QString& message);
/// An Info state with an "Ignore always" button for the id.
GValidationStateList makeInfoStateList(const QString& warningId, const QString& message);
/// A Warning state with an "Ignore always" button for the id.
GValidationStateList makeWarningStateList(const QString& warningId, const QString& message);
