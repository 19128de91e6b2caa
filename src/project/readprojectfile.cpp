#include "project/datamodelreader.h"

#include "core/error.h"
#include "model/project.h"
#include "project/projectfilereading.h"
#include "project/validateprojectvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QObject>

#include <limits>
#include <typeinfo>

// Opening a project file and proving the bytes of one about to be written: the general
// reader decides, the plain one goes first where it can.

using namespace ProjectFileReading;

namespace {

/// Errors about a file's content should say which file: a plain Error that does not
/// name it yet gets the file name; every other error passes on unchanged.
[[noreturn]] void rethrowNamingFile(const Error& error, const QString& fileName)
{
    if (typeid(error) != typeid(Error) || !error.fileName().isNull() || error.message().contains(fileName))
        throw;
    throw Error(error.message(), fileName, error.lineNumber());
}

QSharedPointer<Project> readProjectBytes(DataModelReader& reader, const QByteArray& bytes, const QString& fileName)
{
    // A buffer refuses documents of 2 GiB and more before it looks at them.
    if (bytes.size() >= std::numeric_limits<qint32>::max() || PropertyTextSourceBuffer::mayStartWithHeader(bytes)) {
        PropertyTextSourceBuffer header(bytes);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        if (header.readHeader(typeName, format, schema, application)) {
            if (typeName != QByteArrayView("lexonedit_project"))
                throw Error(notAProjectFile(fileName));
            if (schema > 1)
                throw Error(QCoreApplication::translate("DataModelReader",
                                                        "This file was created with a newer version of LexonEdit"));
            return reader.readFromText(bytes, fileName);
        }
    }

    if (QSharedPointer<Project> project = reader.readFromXmlStream(bytes, fileName))
        return project;
    QDomDocument document;
    try {
        parseXml(document, bytes, nullptr, XmlEncoding::AsDeclared);
    } catch (const Error& error) {
        throw Error(xmlParserError(error.message(), error.lineNumber()), fileName, error.lineNumber());
    }
    if (document.documentElement().tagName() != QLatin1String("lexonedit_project"))
        throw Error(notAProjectFile(fileName));
    upgradeProjectDom(document);
    return reader.readFromDom(document, fileName);
}

} // namespace

QSharedPointer<Project> readProjectFile(DataModelReader& reader, const QString& fileName,
                                        const DataModelReader::BeforeTree& beforeTree, ProvenProjectFile* read)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("DataModelReader", "Failed to open file '%1'").arg(fileName));
    const QByteArray bytes = file.readAll();
    file.close();
    if (read)
        *read = ProvenProjectFile::of(fileName, bytes);
    // Files as this program writes them are read in their plain form; anything else, and
    // every failure, goes to the general reader, whose verdict and message stand.
    try {
        if (QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName, beforeTree))
            return project;
    } catch (const Error&) {
    }
    try {
        return readProjectBytes(reader, bytes, fileName);
    } catch (const Error& error) {
        rethrowNamingFile(error, fileName);
    }
}

void requireReadableProjectFile(const QByteArray& bytes, const QString& fileName,
                                const QSharedPointer<IFileLoader>& loader)
{
    // The bytes of this program's own XML writer read in their plain form give the
    // project that the general reader would, without a general parse. Whatever fails or
    // is not plain is read again in full: that verdict and its message are the ones that
    // count.
    try {
        DataModelReader reader;
        reader.setFileLoader(loader);
        if (const QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName)) {
            ValidateProjectVisitor().validate(project.data());
            return;
        }
    } catch (const Error&) {
    }
    try {
        DataModelReader reader;
        reader.setFileLoader(loader);
        const QSharedPointer<Project> project = readProjectBytes(reader, bytes, fileName);
        ValidateProjectVisitor().validate(project.data());
    } catch (const Error& error) {
        throw Error(
            QCoreApplication::translate("DataModelReader",
                                        "The project was not saved, because the file written would not open again: %1\n"
                                        "The project file on disk is unchanged.")
                .arg(error.text()),
            fileName);
    }
}
