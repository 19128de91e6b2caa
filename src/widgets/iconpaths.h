/*
 * Gives each icon a named string constant, so that code refers to icons by identifier and a
 * misspelt name fails to compile. The paths themselves are not checked by the compiler: one that
 * matches no bundled file shows up only when the icon is loaded. The constants hold text alone, so
 * they can be used before the bundle is registered, but loading from them needs the registration
 * first.
 */
#pragma once

#include <QString>

/// The resource paths of the icons the program shows, all in the compiled-in bundle
/// ":/fnb_icons/" of this library (call `initWidgetResources()` once at start-up).
namespace IconPaths {

// The prefix and the path are joined as adjacent literals, so the path must be a string literal,
// not a variable, and starts without a slash: "tree/quote.svg" becomes
// ":/fnb_icons/tree/quote.svg". Being inline, each constant is one object shared by all the source
// files that include the header.
#define LX_ICON(name, path) inline const QString name = QStringLiteral(":/fnb_icons/" path)

// The name prefix stands for the folder and the rest follows the file name without its hyphens:
// FrameworkDotNet is "dot-net.svg" in "lx-frameworks".
LX_ICON(FrameworkAngular, "lx-frameworks/angular.svg");
LX_ICON(FrameworkDotNet, "lx-frameworks/dot-net.svg");
LX_ICON(FrameworkEmber, "lx-frameworks/ember.svg");
LX_ICON(FrameworkFlutter, "lx-frameworks/flutter.svg");
LX_ICON(FrameworkGenericJson, "lx-frameworks/generic-json.svg");
LX_ICON(FrameworkGenericXliff, "lx-frameworks/generic-xliff.svg");
LX_ICON(FrameworkGenericYaml, "lx-frameworks/generic-yaml.svg");
LX_ICON(FrameworkGettext, "lx-frameworks/gettext.svg");
LX_ICON(FrameworkI18next, "lx-frameworks/i18next.svg");
LX_ICON(FrameworkLaravel, "lx-frameworks/laravel.svg");
LX_ICON(FrameworkPropFiles, "lx-frameworks/prop-files.svg");
LX_ICON(FrameworkRailsYaml, "lx-frameworks/rails-yaml.svg");
LX_ICON(FrameworkReact, "lx-frameworks/react.svg");
LX_ICON(FrameworkSvelte, "lx-frameworks/svelte.svg");
LX_ICON(FrameworkTransloco, "lx-frameworks/transloco.svg");
LX_ICON(FrameworkVue, "lx-frameworks/vue.svg");

// These two carry no folder prefix in their names, unlike the other groups.
LX_ICON(PoweredByGoogle, "lx/powered-by-google.svg");
LX_ICON(TranslatedByGoogle, "lx/translated-by-google.svg");

LX_ICON(MessageBoxCritical, "messagebox/critical.svg");
LX_ICON(MessageBoxInfo, "messagebox/info.svg");
LX_ICON(MessageBoxQuestion, "messagebox/question.svg");
LX_ICON(MessageBoxWarning, "messagebox/warning.svg");

// validationLevelIcon() picks from these three by level. They are separate files from the
// message-box icons, where the error counterpart is called "critical".
LX_ICON(SmallColoredError, "small-colored/error.svg");
LX_ICON(SmallColoredInfo, "small-colored/info.svg");
LX_ICON(SmallColoredWarning, "small-colored/warning.svg");

// Some names recur in other groups with a different file: SmallFilter and ToolbarFilter are not
// interchangeable paths.
LX_ICON(SmallApproved, "small/approved.svg");
LX_ICON(SmallArrowLeft, "small/arrow-left.svg");
LX_ICON(SmallChanged, "small/changed.svg");
LX_ICON(SmallClear, "small/clear.svg");
LX_ICON(SmallComment, "small/comment.svg");
LX_ICON(SmallDraft, "small/draft.svg");
LX_ICON(SmallFilter, "small/filter.svg");
LX_ICON(SmallFolder, "small/folder.svg");
LX_ICON(SmallLink, "small/link.svg");
LX_ICON(SmallList, "small/list.svg");
LX_ICON(SmallMachineTranslation, "small/machine-translation.svg");
LX_ICON(SmallMinus, "small/minus.svg");
LX_ICON(SmallPackage, "small/package.svg");
LX_ICON(SmallParameters, "small/parameters.svg");
LX_ICON(SmallPen, "small/pen.svg");
LX_ICON(SmallPlus, "small/plus.svg");
LX_ICON(SmallRefresh, "small/refresh.svg");
LX_ICON(SmallSettingsGrey, "small/settings-grey.svg");
LX_ICON(SmallSimilarPhrase, "small/similar-phrase.svg");
LX_ICON(SmallSpinner18, "small/spinner18.svg");
LX_ICON(SmallTrash, "small/trash.svg");
LX_ICON(SmallTree, "small/tree.svg");
LX_ICON(SmallUnchanged, "small/unchanged.svg");
LX_ICON(SmallZoom1, "small/zoom-1.svg");
LX_ICON(SmallZoomFit, "small/zoom-fit.svg");
LX_ICON(SmallZoomMinus, "small/zoom-minus.svg");
LX_ICON(SmallZoomPlus, "small/zoom-plus.svg");

LX_ICON(ToolbarAddTranslation, "toolbar/add-translation.svg");
LX_ICON(ToolbarAiCheck, "toolbar/ai-check.svg");
LX_ICON(ToolbarComments, "toolbar/comments.svg");
LX_ICON(ToolbarExportPlain, "toolbar/export-plain.svg");
LX_ICON(ToolbarFilter, "toolbar/filter.svg");
LX_ICON(ToolbarImportPlain, "toolbar/import-plain.svg");
LX_ICON(ToolbarLanguages, "toolbar/languages.svg");
LX_ICON(ToolbarMagicWand, "toolbar/magic-wand.svg");
LX_ICON(ToolbarNew, "toolbar/new.svg");
LX_ICON(ToolbarOpen, "toolbar/open.svg");
LX_ICON(ToolbarRemoveTranslation, "toolbar/remove-translation.svg");
LX_ICON(ToolbarSave, "toolbar/save.svg");
LX_ICON(ToolbarSettings, "toolbar/settings.svg");
LX_ICON(ToolbarTutorials, "toolbar/tutorials.svg");
LX_ICON(ToolbarXref, "toolbar/xref.svg");

LX_ICON(TreeDocument, "tree/document.svg");
LX_ICON(TreeFolderYellow, "tree/folder-yellow.svg");
LX_ICON(TreePackage, "tree/package.svg");
LX_ICON(TreeQuote, "tree/quote.svg");
LX_ICON(TreeTranslation, "tree/translation.svg");

#undef LX_ICON

} // namespace IconPaths

/// Registers the compiled-in icon bundle of this static library; call once where the
/// program and each test start (a static library's resources are not registered by themselves).
void initWidgetResources();
