#pragma once

#include <QSharedPointer>
#include <QStringList>

class Project;

/// One text per translation ID, in visit order: the texts of its source-language
/// translations (all its translations when the project has no source language), each
/// followed by a space, simplified. Empty texts are kept.
QStringList collectConceptTexts(const QSharedPointer<Project>& project);
/// The texts of collectConceptTexts that use ICU message syntax ({n, plural, ...} and the like).
QStringList findIcuMessages(const QSharedPointer<Project>& project);
/// The number of translation IDs whose texts use ICU message syntax.
int countIcuMessages(const QSharedPointer<Project>& project);
