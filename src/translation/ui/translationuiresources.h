#pragma once

/// Registers the compiled-in files of the translation panels and dialogs (the notice page
/// of the consistency check, the attribution and the small icons); later calls do nothing.
void initTranslationUiResources();
