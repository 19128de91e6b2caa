#pragma once

// The application's style-sheet generators. Hand the function itself to
// `setThemeAwareStyleSheet` (widgets/theme.h): the sheets with theme colours are generated
// again when the desktop switches between dark and light.

#include <QString>

class QApplication;

/// Installs the application palette and the kit's application-wide sheet; once per process.
void installPalette(QApplication* application);

// Fixed texts.
QString clearButtonStyleSheet();
QString panelTitleLabelStyleSheet();
QString statusBarButtonStyleSheet();
QString headerViewStyleSheet();
QString smallLinkButtonStyleSheet();
QString suggestionButtonStyleSheet();
QString errorComboBoxStyleSheet();
QString boldLabelStyleSheet();
QString plainButtonStyleSheet();
QString translationEditorContentStyleSheet();

// Texts with theme colours.
QString viewModeButtonStyleSheet();
QString editorTitleButtonsStyleSheet();
QString serviceButtonsStyleSheet();
QString separatorLineStyleSheet();
QString framedLabelStyleSheet();
QString quickFilterStyleSheet();
QString groupFrameStyleSheet();
QString groupFrameDragStyleSheet();
QString dropAreaStyleSheet();
QString dropAreaDragStyleSheet();
QString hintTextStyleSheet();
QString highlightedSettingStyleSheet();
QString pluralPillStyleSheet();
QString titleBarStyleSheet();
QString titleLabelStyleSheet();
QString wizardPageStyleSheet();
QString smallStatusTextStyleSheet();
QString translationTextEditStyleSheet();
QString commentTextEditStyleSheet();
QString warningNoteStyleSheet();
QString errorNoteStyleSheet();
