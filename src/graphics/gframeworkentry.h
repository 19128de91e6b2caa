#pragma once

#include <QIcon>
#include <QString>

/// One framework (a data format with an id, a name and an icon) as the framework selector
/// lists it. The selector reads the entries while it is built and keeps no reference.
class GFrameworkEntry
{
public:
    virtual ~GFrameworkEntry();

    virtual QString id() const = 0;
    /// The name as shown: "(TM)", "(R)", "(C)" and "(c)" become their typographic signs.
    virtual QString displayName() const;
    virtual QString name() const = 0;
    virtual QIcon icon() const = 0;
};
