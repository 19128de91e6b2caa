/*
 * Tests reading and writing whole property trees as PTF text. writePtf runs a
 * PropertyTextWriteVisitor over a tree; readPtf consumes the header and lets a
 * PropertyTextReadVisitor fill an existing tree, with a SampleFactory making the list items and
 * presets. Sample::prototype, set for the whole run, is what decides which fields count as
 * defaults and are left out. Reading works in place: members that the text does not name keep
 * their values, and after an error whatever was read before it remains. Most read tests are tables
 * of a body and the expected value or message.
 */
#include "sampletree.h"

#include "core/logcapture.h"
#include "properties/io/propertytextreadvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/propertytextwritevisitor.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a PTF document into root.
void readPtf(const QByteArray& text, Property* root, GProject* project, SampleFactory* factory,
             const QString& base = QStringLiteral("/base"))
{
    // The header must be read first, since it moves the buffer to the body where the visitor
    // starts. Type and app are views, not copies, and the values found are not checked here, so
    // tests can use any type name.
    PropertyTextSourceBuffer buffer(text);
    QByteArrayView type, app;
    int format = 0, schema = 0;
    if (!buffer.readHeader(type, format, schema, app))
        throw Error(QStringLiteral("not PTF"));
    PropertyTextReadVisitor reader(project, factory);
    reader.read(&buffer, root, base);
}

QString readError(const QByteArray& body, Property* root, GProject* project)
{
    // A new factory for each call, with no blobs and with preset creation switched on. What was
    // read before an error stays in root, where the caller can look at it.
    SampleFactory factory(project);
    try {
        readPtf("!ptf-1 sample schema=1\n" + body, root, project, &factory);
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

// The tokenizer's or reader's own message, without "project file error: " and the location.
QString bareMessage(QString text)
{
    // Turns "project file error: malformed number 'x' (at /children/count 5:11)" into "malformed
    // number 'x'". A text without the prefix, such as an error from the factory, comes back
    // unchanged.
    const QString prefix = QStringLiteral("project file error: ");
    if (!text.startsWith(prefix))
        return text;
    text = text.mid(prefix.size());
    // Searches from the end, so that a message quoting " (at " from the input is not cut too
    // early.
    return text.left(text.lastIndexOf(QStringLiteral(" (at ")));
}

QByteArray writePtf(PropertyStruct* root, PropertyTextWriteVisitor::DefaultFields defaults,
                    PropertySerializer* serializer = nullptr, const QString& base = QStringLiteral("/base"))
{
    // A null serializer will do for trees without byte arrays.
    PropertyTextWriteVisitor writer(base, serializer, defaults);
    return writer.writeDocument(root, QStringLiteral("sample"), 1, QString());
}

} // namespace

class tst_PtfPropertyIo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_data();
    void roundTrip();
    void layoutOfWrittenFields();
    void prototypeEqualStructsAreEmpty();
    void omissionIsOffWithWriteDefaultsOrEnvironment();
    void transientFieldsFollowOmission();
    void mismatchWarnsOncePerClass();
    void referencesAndByteArrays();
    void nonFiniteAndNegativeAreNotWritten();
    void readValues_data();
    void readValues();
    void readErrors_data();
    void readErrors();
    void errorsCarryThePath();
    void skippedMemberWithBareBracketsFromTheWriter();
    void listItemsByTypeName();
    void failedItemIsNotAppended();
    void referenceResolution();
    void byteArrayForms();
    void forgedCompressedSizeIsNotAllocated();
    void stringsKeepEveryCharacter_data();
    void stringsKeepEveryCharacter();

private:
    GProject m_prototypeProject;
};

void tst_PtfPropertyIo::initTestCase()
{
    // Fields are compared with this object when defaults are omitted, so its members must stay
    // untouched. It lives in a project of its own, separate from the trees under test.
    Sample::prototype = new Sample(&m_prototypeProject);
}

void tst_PtfPropertyIo::cleanupTestCase()
{
    // Deleted here because m_prototypeProject is destroyed later, together with the test object;
    // the prototype must not outlive its project. The null leaves no dangling pointer behind.
    delete Sample::prototype;
    Sample::prototype = nullptr;
}

void tst_PtfPropertyIo::roundTrip_data()
{
    // The enum travels as an int and is cast back where the visitor is made.
    QTest::addColumn<int>("defaults");
    QTest::newRow("omitting defaults") << int(PropertyTextWriteVisitor::OmitDefaults);
    QTest::newRow("writing defaults") << int(PropertyTextWriteVisitor::WriteDefaults);
}

void tst_PtfPropertyIo::roundTrip()
{
    QFETCH(int, defaults);
    QTemporaryDir dir;
    // The tree is three levels deep: the document's sample, a filled child and a grandchild with
    // nothing but defaults. With OmitDefaults the grandchild has no fields to write, yet it must
    // still come back as an item.
    Document doc;
    fillSample(doc.sample, dir.path());
    auto* child = new Sample(&doc);
    fillSample(child, dir.path() + "/child");
    child->children.appendWithoutUndo(new Sample(&doc)); // all defaults
    doc.sample->children.appendWithoutUndo(child);
    doc.sample->notes.appendWithoutUndo(new PropertyString(&doc, "a note"));
    // Overwrites the colour from fillSample with an invalid one, which has its own written form,
    // the empty string.
    doc.sample->colour.setValueWithoutUndo(QColor());
    doc.style->setValueWithoutUndo(doc.addStyle("big one", 12));
    doc.blob->setDataWithoutUndo("bytes");

    MemorySerializer serializer;
    PropertyTextWriteVisitor writer(dir.path(), &serializer, PropertyTextWriteVisitor::DefaultFields(defaults));
    const QByteArray text = writer.writeDocument(&doc, "lexonedit_project", 1, "1.0");
    QVERIFY(text.startsWith("!ptf-1 lexonedit_project schema=1 app=1.0\n{\n"));

    Document copy;
    SampleFactory factory(&copy);
    // Has to happen before reading: the text holds only the id of the blob, and the factory
    // supplies the bytes.
    factory.blobs = serializer.blobs;
    try {
        // The base is the same directory as for writing, so that file names resolve to the same
        // paths.
        readPtf(text, &copy, &copy, &factory, dir.path());
    } catch (const Error& e) {
        QFAIL(qPrintable(e.text() + "\n" + QString::fromUtf8(text)));
    }
    QCOMPARE(differences(*doc.sample, *copy.sample), QStringList());
    QCOMPARE(copy.sample->children.at(0)->children.count(), 1);
    // Compares shared pointers: the reference must lead to the preset in the copy's own
    // collection, not to an equal one made on the side.
    QCOMPARE(copy.style->value(), copy.presetCollection("style")->preset("big one"));
    QCOMPARE(copy.blob->data(), QByteArray("bytes"));
    // Loading a project must not leave steps that the user could undo.
    QCOMPARE(copy.undoStack()->count(), 0);
}

void tst_PtfPropertyIo::layoutOfWrittenFields()
{
    GProject project;
    Sample s(&project);
    s.flag.setValueWithoutUndo(true);
    s.text.setValueWithoutUndo("a b");
    s.pos.setValueWithoutUndo(QPointF(0.1, 2));
    // This member is written in short form as 0.333333, while the coordinate 0.1 of "pos" is
    // written with 17 digits.
    s.ratio.setValueWithoutUndo(1.0 / 3);
    s.strings.setValueWithoutUndo({"a", "b c", ""});
    s.colour.setValueWithoutUndo(QColor(255, 0, 0));
    s.polygon.setValueWithoutUndo(GPolygonF(QList<QPointF>{{1, 2}}));
    s.children.appendWithoutUndo(new Sample(&project));
    auto* child = new Sample(&project);
    child->count.setValueWithoutUndo(-3);
    s.children.appendWithoutUndo(child);
    // Fields follow the schema order, not the order of the calls above, and those equal to the
    // prototype are missing. A point fits on one line, whereas lists of structs take a line per
    // item. The first child has only defaults and shrinks to {sample}.
    const QByteArray expected = "!ptf-1 sample schema=1\n"
                                "{\n"
                                "\tflag\n"
                                "\ttext=\"a b\"\n"
                                "\tratio=0.333333\n"
                                "\tpos={x=0.10000000000000001 y=2}\n"
                                "\tcolour=#ff0000\n"
                                "\tpolygon=[\n"
                                "\t\t{x=1 y=2}\n"
                                "\t]\n"
                                "\tstrings=[a \"b c\" \"\"]\n"
                                "\tchildren=[\n"
                                "\t\t{sample}\n"
                                "\t\t{sample\n"
                                "\t\t\tcount=-3\n"
                                "\t\t}\n"
                                "\t]\n"
                                "}\n";
    QCOMPARE(writePtf(&s, PropertyTextWriteVisitor::OmitDefaults), expected);
}

void tst_PtfPropertyIo::prototypeEqualStructsAreEmpty()
{
    GProject project;
    Sample s(&project);
    QCOMPARE(writePtf(&s, PropertyTextWriteVisitor::OmitDefaults), QByteArray("!ptf-1 sample schema=1\n{}\n"));
}

void tst_PtfPropertyIo::omissionIsOffWithWriteDefaultsOrEnvironment()
{
    GProject project;
    Sample s(&project);
    const QByteArray all = writePtf(&s, PropertyTextWriteVisitor::WriteDefaults);
    // The leading line break and single tab tie the match to whole fields of the root. False is
    // written out here, because a key alone would mean true.
    QVERIFY(all.contains("\n\tflag=false\n\ttext=\"\"\n\tcount=0\n"));
    QVERIFY(all.contains("\n\tmode=one\n"));
    QVERIFY(all.contains("\n\tderived=0\n"));

    // The value "0" also switches omission off: what counts is that the variable is set, not what
    // it holds.
    qputenv("FNB_TEXT_NO_OMIT", "0");
    StderrCapture capture;
    const QByteArray first = writePtf(&s, PropertyTextWriteVisitor::OmitDefaults);
    const QByteArray second = writePtf(&s, PropertyTextWriteVisitor::OmitDefaults);
    const QByteArray log = capture.take();
    // Done before the checks, because a failing QCOMPARE returns at once and would leave the
    // variable set for the tests that follow.
    qunsetenv("FNB_TEXT_NO_OMIT");
    QCOMPARE(first, all);
    QCOMPARE(second, all);
    // Two documents were written, but the notice may appear only once.
    QCOMPARE(log.count("FNB_TEXT_NO_OMIT is set"), 1);
    // Omission works again as soon as the variable is gone, so its presence must not be remembered
    // from the earlier writes.
    QCOMPARE(writePtf(&s, PropertyTextWriteVisitor::OmitDefaults), QByteArray("!ptf-1 sample schema=1\n{}\n"));
}

void tst_PtfPropertyIo::transientFieldsFollowOmission()
{
    GProject project;
    Sample s(&project);
    // Differs from the prototype's 0, so only the transient flag can keep it out of the first
    // output.
    s.derived.setValueWithoutUndo(5);
    QCOMPARE(writePtf(&s, PropertyTextWriteVisitor::OmitDefaults), QByteArray("!ptf-1 sample schema=1\n{}\n"));
    QVERIFY(writePtf(&s, PropertyTextWriteVisitor::WriteDefaults).contains("\n\tderived=5\n"));
}

void tst_PtfPropertyIo::mismatchWarnsOncePerClass()
{
    GProject project;
    Sample s(&project);
    // Both items inherit Sample's prototype but have a schema of their own, so comparing them with
    // it field by field is ruled out. Two items of one class show that the warning is given per
    // class, not per object.
    s.children.appendWithoutUndo(new DerivedSample(&project));
    s.children.appendWithoutUndo(new DerivedSample(&project));
    StderrCapture capture;
    const QByteArray text = writePtf(&s, PropertyTextWriteVisitor::OmitDefaults);
    const QByteArray log = capture.take();
    QCOMPARE(log.count("schema/prototype mismatch ("), 1);
    // The log uses the name from typeid, which depends on the compiler, so the expected text is
    // built from the same call.
    QVERIFY(
        log.contains(QByteArray(QByteArray(typeid(DerivedSample).name()) + ") — omission disabled for this struct")));
    // Both derived items are written whole.
    QCOMPARE(text.count("\t\t\textra=0\n"), 2);
}

void tst_PtfPropertyIo::referencesAndByteArrays()
{
    Document doc;
    MemorySerializer serializer;
    // A new reference already holds a preset without a name. Such a preset belongs to no
    // collection, so its contents are written in place.
    doc.style->value()->data()->typedMember<PropertyInt>("size")->setValueWithoutUndo(5);
    doc.blob->setDataWithoutUndo("x");
    QByteArray text = writePtf(&doc, PropertyTextWriteVisitor::OmitDefaults, &serializer);
    QVERIFY2(text.contains("\n\tstyle={style size=5}\n"), text.constData());
    QCOMPARE(serializer.blobs.size(), 1);
    // The id is made up while writing and has to be taken from the serializer; index 0 is
    // unambiguous because exactly one blob is stored.
    QVERIFY(text.contains(QByteArray("\n\tblob={datafile=" + serializer.ids().value(0).toUtf8() + "}\n")));
    writePtf(&doc, PropertyTextWriteVisitor::OmitDefaults, &serializer);
    // The same bytes written again get a new id, so the earlier blob is not replaced.
    QCOMPARE(serializer.blobs.size(), 2);

    // A named preset is written as type and name only; its size stays in the collection and does
    // not appear in the reference.
    doc.style->setValueWithoutUndo(doc.addStyle("big", 1));
    text = writePtf(&doc, PropertyTextWriteVisitor::OmitDefaults, &serializer);
    QVERIFY2(text.contains("\n\tstyle={\n\t\ttype=style\n\t\tname=big\n\t}\n"), text.constData());
}

void tst_PtfPropertyIo::nonFiniteAndNegativeAreNotWritten()
{
    GProject project;
    Sample s(&project);
    s.ids.setValueWithoutUndo({1, -2});
    // The lambda is called on the spot to turn the exception into a text. If nothing is thrown it
    // returns an empty string, and the comparison fails.
    QCOMPARE(bareMessage([&] {
                 try {
                     writePtf(&s, PropertyTextWriteVisitor::OmitDefaults);
                 } catch (const Error& e) {
                     return e.text();
                 }
                 return QString();
             }()),
             QStringLiteral("negative id '-2' in int list"));
    // Cleared so that the next exception can only come from the coordinate that is not a number.
    s.ids.setValueWithoutUndo({});
    s.pos.setValueWithoutUndo(QPointF(qQNaN(), 0));
    QVERIFY_THROWS_EXCEPTION(Error, writePtf(&s, PropertyTextWriteVisitor::OmitDefaults));
}

void tst_PtfPropertyIo::readValues_data()
{
    // Each row reads one body into a new Sample and compares a single member, in the text form
    // that valueText gives it.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");

    QTest::newRow("key alone") << QByteArray("{flag}") << "flag"
                               << "true";
    QTest::newRow("false") << QByteArray("{flag=false}") << "flag"
                           << "false";
    QTest::newRow("quoted true") << QByteArray("{flag=\"true\"}") << "flag"
                                 << "true";
    QTest::newRow("int") << QByteArray("{count=12}") << "count"
                         << "12";
    QTest::newRow("negative int") << QByteArray("{count=-7}") << "count"
                                  << "-7";
    QTest::newRow("unsigned max") << QByteArray("{ucount=4294967295}") << "ucount"
                                  << "4294967295";
    QTest::newRow("exponent") << QByteArray("{ratio=1e3}") << "ratio"
                              << "1000";
    // The unknown member holds a struct with a list inside. All of it must be skipped for "count"
    // to be found afterwards.
    QTest::newRow("unknown member") << QByteArray("{bogus={a=1 b=[1 2]} count=4}") << "count"
                                    << "4";
    // A component that is not named reads as 0: {h=2} gives width 0 and height 2. Unknown
    // components, like d in the next row, are passed over.
    QTest::newRow("partial size") << QByteArray("{size={h=2}}") << "size"
                                  << "0x2";
    QTest::newRow("other size key") << QByteArray("{size={w=1 d=5}}") << "size"
                                    << "1x0";
    QTest::newRow("circle without radius") << QByteArray("{circle={x=1 y=2}}") << "circle"
                                           << "1,2,0";
    // Structs and lists between the ids are skipped without an error, so [1 [2] {a=3} 4] leaves 1
    // and 4. A scalar that is no number does raise one.
    QTest::newRow("ids") << QByteArray("{ids=[1 [2] {a=3} 4]}") << "ids"
                         << "1,4";
    QTest::newRow("strings") << QByteArray("{strings=[a \"b c\" [d]]}") << "strings"
                             << "a|b c";
    // Relative names are resolved against the base /base and cleaned, so sub/../a.po becomes
    // /base/a.po. Absolute names stay as they are, and an empty name stays empty instead of
    // becoming the base.
    QTest::newRow("base itself") << QByteArray("{file=./}") << "file"
                                 << "/base";
    QTest::newRow("climbing") << QByteArray("{file=sub/../a.po}") << "file"
                              << "/base/a.po";
    QTest::newRow("absolute") << QByteArray("{file=/abs/x.po}") << "file"
                              << "/abs/x.po";
    QTest::newRow("empty file") << QByteArray("{file=\"\"}") << "file"
                                << "";
    QTest::newRow("no colour") << QByteArray("{colour=\"\"}") << "colour"
                               << "invalid";
    // Hex digits are accepted in either case; the expected text is lower case because
    // QColor::name() returns it that way.
    QTest::newRow("colour") << QByteArray("{colour=#a0B0c0}") << "colour"
                            << "#a0b0c0";
    QTest::newRow("enum") << QByteArray("{mode=two}") << "mode"
                          << "two";
    QTest::newRow("escapes") << QByteArray("{text=\"a\\tb\\\\\"}") << "text"
                             << "a\tb\\";
    QTest::newRow("vector") << QByteArray("{vec={x=1.5 z=-2}}") << "vec"
                            << "1.5,0,-2";
}

// Returns an empty string for a member it does not handle, so a new row for another member also
// needs a branch here; otherwise it could pass only by expecting nothing.
static QString valueText(const Sample& s, const QString& member)
{
    if (member == "flag")
        return s.flag.value() ? "true" : "false";
    if (member == "count")
        return QString::number(s.count.value());
    if (member == "ucount")
        return QString::number(s.ucount.value());
    if (member == "ratio")
        return QString::number(s.ratio.value());
    if (member == "size")
        return QStringLiteral("%1x%2").arg(s.size.value().width()).arg(s.size.value().height());
    if (member == "circle")
        return QStringLiteral("%1,%2,%3")
            .arg(s.circle.value().centre().x())
            .arg(s.circle.value().centre().y())
            .arg(s.circle.value().radius());
    if (member == "vec")
        return QStringLiteral("%1,%2,%3").arg(s.vec.value().x()).arg(s.vec.value().y()).arg(s.vec.value().z());
    if (member == "ids") {
        QStringList parts;
        for (int v : s.ids.value())
            parts << QString::number(v);
        return parts.join(',');
    }
    if (member == "strings")
        return s.strings.value().join('|');
    if (member == "file")
        return s.file.value().path();
    // QColor::name() gives a normal colour text even for an invalid colour, so that case gets a
    // word of its own.
    if (member == "colour")
        return s.colour.value().isValid() ? s.colour.value().name() : "invalid";
    if (member == "mode")
        return s.mode.value().name();
    if (member == "text")
        return s.text.value();
    return QString();
}

void tst_PtfPropertyIo::readValues()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, member);
    QFETCH(QString, expected);
    // A new project and sample for each row, so members that a body does not name hold their
    // defaults.
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    readPtf("!ptf-1 sample schema=1\n" + body + "\n", &s, &project, &factory);
    QCOMPARE(valueText(s, member), expected);
}

void tst_PtfPropertyIo::readErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // Only the exact lower-case words are booleans; digits, other cases and a trailing space are
    // refused even where the meaning could be guessed.
    QTest::newRow("bool 1") << QByteArray("{flag=1}") << "malformed boolean '1'";
    QTest::newRow("bool TRUE") << QByteArray("{flag=TRUE}") << "malformed boolean 'TRUE'";
    QTest::newRow("bool spaced") << QByteArray("{flag=\"true \"}") << "malformed boolean 'true '";
    // One above the largest int, 2147483647. The unsigned row below does the same with 4294967296.
    QTest::newRow("int range") << QByteArray("{count=2147483648}") << "malformed number '2147483648'";
    QTest::newRow("hex") << QByteArray("{count=0x10}") << "malformed number '0x10'";
    QTest::newRow("fraction") << QByteArray("{count=1.5}") << "malformed number '1.5'";
    QTest::newRow("unsigned range") << QByteArray("{ucount=4294967296}") << "malformed number '4294967296'";
    // Rejected although qInf() can be formatted as "inf": a number in a file has to be finite.
    QTest::newRow("nan") << QByteArray("{ratio=nan}") << "malformed number 'nan'";
    QTest::newRow("inf") << QByteArray("{ratio=inf}") << "malformed number 'inf'";
    QTest::newRow("duplicate member") << QByteArray("{count=1 count=2}") << "duplicate key 'count'";
    QTest::newRow("duplicate component") << QByteArray("{size={w=1 w=2}}") << "duplicate key 'w'";
    // A struct where a number belongs has no text of its own, so the message quotes an empty
    // string.
    QTest::newRow("struct as component") << QByteArray("{pos={x={} y=1}}") << "malformed number ''";
    QTest::newRow("negative id") << QByteArray("{ids=[1 -2]}") << "negative id '-2' in int list";
    QTest::newRow("bad id") << QByteArray("{ids=[1 x]}") << "malformed number 'x'";
    QTest::newRow("scalar point") << QByteArray("{polygon=[1]}") << "expected a struct or a list";
}

void tst_PtfPropertyIo::readErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    GProject project;
    Sample s(&project);
    QCOMPARE(bareMessage(readError(body, &s, &project)), message);
}

void tst_PtfPropertyIo::errorsCarryThePath()
{
    GProject project;
    Sample s(&project);
    QCOMPARE(readError("{\n\tchildren=[\n\t\t{sample\n\t\t\tcount=x\n\t\t}\n\t]\n}\n", &s, &project),
             QStringLiteral("project file error: malformed number 'x' (at /children/count 5:11)"));
}

void tst_PtfPropertyIo::skippedMemberWithBareBracketsFromTheWriter()
{
    // A document written by the program whose first member the reader does not know
    // holds bare strings with brackets and quotes after their first character.
    GProject writerRoot;
    // Added before "sample" on purpose: if skipping these strings ended in the wrong place, the
    // sample after them would be read wrongly or not at all.
    writerRoot.addProperty(
        "legacy",
        std::make_unique<PropertyStringList>(&writerRoot, QList<QString>{"x{y", "p[q", "say\"hi", "C:\\dir"}));
    writerRoot.addProperty("old", std::make_unique<PropertyString>(&writerRoot, "a{b"));
    auto* sample = writerRoot.addProperty("sample", std::make_unique<Sample>(&writerRoot));
    sample->text.setValueWithoutUndo("after");
    sample->count.setValueWithoutUndo(3);
    const QByteArray text = PropertyTextWriteVisitor("/", nullptr, PropertyTextWriteVisitor::WriteDefaults)
                                .writeDocument(&writerRoot, "doc", 1, QString());
    // Makes sure that the strings really were written bare; with quotes around them the rest of
    // the test would prove nothing.
    QVERIFY2(text.contains("legacy=[x{y p[q say\"hi C:\\dir]"), text.constData());
    QVERIFY(text.contains("old=a{b\n"));

    Document reader;
    SampleFactory factory(&reader);
    readPtf(text, &reader, &reader, &factory);
    QCOMPARE(reader.sample->text.value(), QStringLiteral("after"));
    QCOMPARE(reader.sample->count.value(), 3);
}

void tst_PtfPropertyIo::listItemsByTypeName()
{
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    // The three items cover a type name of a subclass, no type name at all, and a type name
    // without fields.
    readPtf("!ptf-1 sample schema=1\n{children=[{derived_sample extra=4} {count=2} {sample}] notes=[a b]}", &s,
            &project, &factory);
    QCOMPARE(s.children.count(), 3);
    QVERIFY(dynamic_cast<DerivedSample*>(s.children.at(0)));
    // The static_cast is sound because the check above returns from the test if the item is of
    // another class.
    QCOMPARE(static_cast<DerivedSample*>(s.children.at(0))->extra.value(), 4);
    QCOMPARE(s.children.at(1)->count.value(), 2);
    QCOMPARE(s.notes.count(), 2);
    QCOMPARE(s.notes.at(1)->value(), QStringLiteral("b"));
}

void tst_PtfPropertyIo::failedItemIsNotAppended()
{
    GProject project;
    Sample s(&project);
    QCOMPARE(bareMessage(readError("{children=[{count=1} {count=x}]}", &s, &project)),
             QStringLiteral("malformed number 'x'"));
    // The first item was complete and stays in the list; the second failed halfway and must not be
    // left there half read.
    QCOMPARE(s.children.count(), 1);
    Sample t(&project);
    // Compared without bareMessage: an error thrown by the factory passes through the reader as it
    // is, with neither prefix nor position.
    QCOMPARE(readError("{children=[{bogus}]}", &t, &project), QStringLiteral("Unknown list element 'bogus'"));
}

void tst_PtfPropertyIo::referenceResolution()
{
    Document doc;
    // This document has no collection of styles, so the name leads nowhere. Only the start of the
    // message is fixed here.
    const QString missing = readError("{style={type=style name=none}}", &doc, &doc);
    QVERIFY2(missing.startsWith("reference 'style' cannot be resolved: "), qPrintable(missing));

    Document withStyle;
    // The style must exist before reading, because the reference is looked up in the document and
    // does not create what it names.
    const auto big = withStyle.addStyle("big", 2);
    QCOMPARE(readError("{style={\n\ttype=style\n\tname=big\n}}", &withStyle, &withStyle), QStringLiteral("no error"));
    QCOMPARE(withStyle.style->value(), big);

    Document inlinePreset;
    QCOMPARE(readError("{style={style size=5}}", &inlinePreset, &inlinePreset), QStringLiteral("no error"));
    // The preset comes from SampleFactory::createPreset and has no name, which marks it as
    // belonging to this reference alone.
    QVERIFY(!inlinePreset.style->value()->hasName());
    QCOMPARE(inlinePreset.style->value()->data()->typedMember<PropertyInt>("size")->value(), 5);

    Document noFactoryPreset;
    SampleFactory factory(&noFactoryPreset);
    // Makes createPreset return null, the one way here to reach this error for the known type
    // "style".
    factory.makesPresets = false;
    try {
        readPtf("!ptf-1 sample schema=1\n{style={style size=5}}", &noFactoryPreset, &noFactoryPreset, &factory);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(bareMessage(e.text()), QStringLiteral("no preset of type 'style' can be created for 'style'"));
    }

    // The written form of a reference without preset keeps the reference as made.
    Document empty;
    // Kept to compare the pointer itself: the empty struct must not swap the preset for a new one.
    const auto before = empty.style->value();
    QCOMPARE(readError("{style={}}", &empty, &empty), QStringLiteral("no error"));
    QCOMPARE(empty.style->value(), before);
}

void tst_PtfPropertyIo::byteArrayForms()
{
    Document doc;
    SampleFactory factory(&doc);
    // Blobs are stored compressed, and the property must unpack them, as the plain "side data"
    // below shows.
    factory.blobs.insert("1234", qCompress("side data"));
    readPtf("!ptf-1 d schema=1\n{blob={datafile=1234}}", &doc, &doc, &factory);
    QCOMPARE(doc.blob->data(), QByteArray("side data"));
    QCOMPARE(doc.blob->dataFileId(), QStringLiteral("1234"));

    // An empty struct names no data file, so the bytes from the previous read stay. The same
    // document is used throughout, and each step builds on the one before.
    readPtf("!ptf-1 d schema=1\n{blob={}}", &doc, &doc, &factory);
    QCOMPARE(doc.blob->data(), QByteArray("side data"));

    // The data may also stand in the text itself, compressed and then in Base64. It replaces the
    // bytes but leaves the remembered file id at 1234.
    readPtf("!ptf-1 d schema=1\n{blob=" + qCompress("inline").toBase64() + "}", &doc, &doc, &factory);
    QCOMPARE(doc.blob->data(), QByteArray("inline"));
    QCOMPARE(doc.blob->dataFileId(), QStringLiteral("1234"));

    QCOMPARE(bareMessage(readError("{blob={datafile=1 datafile=2}}", &doc, &doc)),
             QStringLiteral("duplicate key 'datafile'"));
}

void tst_PtfPropertyIo::forgedCompressedSizeIsNotAllocated()
{
    // Four bytes claiming 2.7 GB in front of a short stream: refused before any allocation,
    // read as data that is not valid.
    QByteArray forged = qCompress("tiny");
    // qCompress puts the uncompressed size in front as four bytes, highest first, so a0 ee 00 00
    // claims 2699952128 bytes while the stream behind it still holds "tiny".
    forged[0] = char(0xa0);
    forged[1] = char(0xee);
    forged[2] = 0;
    forged[3] = 0;
    Document doc;
    SampleFactory factory(&doc);
    factory.blobs.insert("big", forged);
    // Gives the property something to lose: data that is not valid empties it, unlike {blob={}},
    // which keeps the old bytes.
    doc.blob->setDataWithoutUndo("before");
    readPtf("!ptf-1 d schema=1\n{blob={datafile=big}}", &doc, &doc, &factory);
    QCOMPARE(doc.blob->data(), QByteArray());
    readPtf("!ptf-1 d schema=1\n{blob=" + forged.toBase64() + "}", &doc, &doc, &factory);
    QCOMPARE(doc.blob->data(), QByteArray());
    // A size the data can hold still reads.
    readPtf("!ptf-1 d schema=1\n{blob=" + qCompress(QByteArray(100000, 'a')).toBase64() + "}", &doc, &doc, &factory);
    // A long run of one letter packs very tightly, so the size check must allow a high ratio
    // between claimed and stored size.
    QCOMPARE(doc.blob->data(), QByteArray(100000, 'a'));
}

void tst_PtfPropertyIo::stringsKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    // The characters are joined from QChar values because a NUL inside a C string literal would
    // end it, and U+FEFF cannot be seen in the source.
    QTest::newRow("leading U+FEFF") << QString(QChar(0xfeff) + QStringLiteral("Hallo"));
    QTest::newRow("two U+FEFF") << QString(QChar(0xfeff) + QString(QChar(0xfeff)));
    QTest::newRow("leading NUL") << QString(QChar(0) + QStringLiteral("key"));
    QTest::newRow("control characters") << QStringLiteral("a\x01b\x1f");
    QTest::newRow("CR LF") << QStringLiteral("Line one\r\n");
}

void tst_PtfPropertyIo::stringsKeepEveryCharacter()
{
    QFETCH(QString, text);
    Document doc;
    doc.sample->text.setValueWithoutUndo(text);
    // Stored again as a list entry, with another behind it: if the text ended too early or too
    // late, "next" would come out wrong.
    doc.sample->strings.setValueWithoutUndo({text, QStringLiteral("next")});
    MemorySerializer serializer;
    Document copy;
    SampleFactory factory(&copy);
    try {
        // The sample itself is the root here, not the document, so it is also read back straight
        // into the other document's sample.
        const QByteArray written = writePtf(doc.sample, PropertyTextWriteVisitor::WriteDefaults, &serializer);
        readPtf(written, copy.sample, &copy, &factory);
    } catch (const Error& e) {
        QFAIL(qPrintable(e.text()));
    }
    QCOMPARE(copy.sample->text.value(), text);
    QCOMPARE(copy.sample->strings.value(), QStringList({text, QStringLiteral("next")}));
}

QTEST_GUILESS_MAIN(tst_PtfPropertyIo)
#include "tst_ptfpropertyio.moc"
