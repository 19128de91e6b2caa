// The editor's windows are not built yet. Until they are, the program opens the project
// it is given through the same controller the windows will use and says what it holds,
// so the engine can be tried on a real project from the command line.

#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/ierrorreporter.h"
#include "model/language.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

class ConsoleErrorReporter : public IErrorReporter
{
public:
    int errors = 0;
    void reportError(const Error& error) override
    {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(error.text()));
    }
    void reportWarning(const Error& error) override { std::fprintf(stderr, "warning: %s\n", qPrintable(error.text())); }
    void beginBatch() override {}
    void endBatch() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: lexonedit PROJECT.lexon\n", stderr);
        return 2;
    }
    ConsoleErrorReporter reporter;
    ProjectController controller(&reporter);
    const QSharedPointer<Project> project = controller.loadProject(arguments.first());
    if (!project) {
        std::fprintf(stderr, "LexonEdit: %s could not be opened.\n", qPrintable(arguments.first()));
        return 1;
    }
    QStringList languages;
    for (int i = 0; i < project->languages()->count(); ++i)
        languages.append(project->languages()->at(i)->codeProperty()->value());
    std::printf("LexonEdit opened %s\n  framework: %s\n  languages: %s\n  translation IDs: %d\n",
                qPrintable(arguments.first()), qPrintable(project->frameworkProperty()->value()),
                qPrintable(languages.join(QStringLiteral(", "))), int(collectConceptNodes(project->folderNode()).size()));
    std::fputs("The editor window does not exist yet; the engine is exercised by the test suite "
               "(scripts/test.sh) and the benchmark (bench/).\n",
               stdout);
    return reporter.errors ? 1 : 0;
}
