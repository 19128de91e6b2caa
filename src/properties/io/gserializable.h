#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class GSerializable;
class GTypedXmlWriter;
class QDir;
class QXmlStreamReader;

/// Collects the change announcements of serialisable objects while change batches are
/// open, so that each object announces itself once when the outermost batch closes.
class ChangeNotifier
{
public:
    /// Announces at once outside a batch, else queues the object (the name is dropped:
    /// the batch's own name is announced at its end).
    void notifyChanged(GSerializable* object, const QString& name);
    void begin() { ++depth; }
    /// Closes one batch; the outermost close announces each queued object once.
    void end(const QString& batchName);

    int depth = 0;
    QList<QPointer<GSerializable>> pending;

private:
    void flush(const QList<QPointer<GSerializable>>& objects, const QString& name);
};

/// Base of Qt objects that announce their changes by name, tell the object enclosing
/// them that they changed, can be created by type name and render themselves as XML.
class GSerializable : public QObject
{
    Q_OBJECT

public:
    using Creator = std::unique_ptr<GSerializable> (*)();

    /// typeName is kept, not copied: it must outlive the object (a literal does).
    GSerializable(QObject* enclosing, const char* typeName);
    ~GSerializable() override;

    const char* typeName() const { return m_typeName; }
    void setParentSerializable(QObject* enclosing) { m_parentSerializable = enclosing; }
    /// The enclosing object; null when there is none or it was destroyed.
    QObject* parentSerializable() const { return m_parentSerializable.data(); }

    /// Setting true marks every enclosing object changed too, outermost first, and
    /// announces each of them; false clears only this object's flag.
    virtual void setChanged(bool changed, const char* propertyName);
    virtual bool isChanged() const;
    /// Batches are process-wide, not tied to the object they are called on.
    virtual void beginChangeBatch();
    virtual void endChangeBatch(const QString& batchName);
    virtual void writeXml(GTypedXmlWriter* writer) = 0;
    /// Reads what writeXml wrote; for the derived classes that store their content.
    virtual void readXml(QXmlStreamReader* reader) = 0;
    /// Returns the object to its state at construction; for the derived classes.
    virtual void reset() = 0;

    /// The object as an XML document; file names relative to baseDirectory.
    QString toXmlString(const QDir& baseDirectory);

    /// Stores the creator under the name, replacing an earlier one; returns true.
    static bool registerType(const QString& typeName, Creator creator);
    /// A new object of the registered type; throws Error for an unknown name.
    static std::unique_ptr<GSerializable> create(const QString& typeName);

    static ChangeNotifier& changeNotifier();
    static QHash<QString, Creator>& registry();

signals:
    void propertyChanged(const QString& name);

protected:
    static void notifyChanged(GSerializable* object, const QString& name);

private:
    const char* m_typeName;
    bool m_changed = false;
    QPointer<QObject> m_parentSerializable;
};
