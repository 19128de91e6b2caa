#pragma once

#include "widgets/gvalidationstate.h"

#include <QList>

class QObject;

/// One validation rule plugged into an input: looks at the value the input holds and
/// answers with its findings (an empty list: no objection). `widget` is the input that runs it.
template<typename T>
class GPluggableValidatorCallbackBase
{
public:
    virtual ~GPluggableValidatorCallbackBase() = default;
    virtual GValidationStateList validate(QObject* widget, T value) = 0;
};

/// A rule that is a member function of some object W. The object is not owned and must
/// outlive the input that holds the rule.
template<typename T, typename W>
class GPluggableValidatorCallback : public GPluggableValidatorCallbackBase<T>
{
public:
    using Method = GValidationStateList (W::*)(QObject* widget, T value);

    GPluggableValidatorCallback(W* object, Method method)
        : m_method(method)
        , m_object(object)
    {
    }

    GValidationStateList validate(QObject* widget, T value) override { return (m_object->*m_method)(widget, value); }

private:
    Method m_method;
    W* m_object;
};

/// Mix-in of the inputs that take rules from outside for values of type T. Rules run in the
/// order they were plugged in, every one of them, and their findings are concatenated. The
/// list only grows; the mix-in owns the rules and deletes them with the input.
template<typename T>
class GPluggableValidator
{
public:
    GPluggableValidator() = default;
    GPluggableValidator(const GPluggableValidator&) = delete;
    GPluggableValidator& operator=(const GPluggableValidator&) = delete;

    virtual ~GPluggableValidator()
    {
        for (GPluggableValidatorCallbackBase<T>* callback : std::as_const(m_callbacks))
            delete callback;
    }

    /// Plugs in a member function of `object`; the same one twice runs twice.
    template<typename W>
    void addValidator(W* object, typename GPluggableValidatorCallback<T, W>::Method method)
    {
        addValidator(new GPluggableValidatorCallback<T, W>(object, method));
    }

    /// Plugs in a rule and takes it over; null is ignored.
    void addValidator(GPluggableValidatorCallbackBase<T>* callback)
    {
        if (callback)
            m_callbacks.append(callback);
    }

    const QList<GPluggableValidatorCallbackBase<T>*>& validators() const { return m_callbacks; }

    /// Every rule's findings for the value, in plugging order. Rules plugged in while this
    /// runs are not asked in this run.
    GValidationStateList runValidators(QObject* widget, const T& value) const
    {
        const QList<GPluggableValidatorCallbackBase<T>*> snapshot = m_callbacks;
        GValidationStateList states;
        for (GPluggableValidatorCallbackBase<T>* callback : snapshot)
            states.append(callback->validate(widget, value));
        return states;
    }

private:
    QList<GPluggableValidatorCallbackBase<T>*> m_callbacks;
};
