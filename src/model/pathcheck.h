#pragma once

/// How a tree path meets the project's ID tree (the result of Project::validatePath). The
/// numbers are part of the messages and logs of earlier versions and stay as they are.
enum class PathCheck : int {
    /// The path leaves the existing tree with no blank segment after that point.
    Ok = 0,
    /// Fewer than two segments, or two with a blank second.
    EmptyId = 1,
    /// A blank segment on the way.
    BlankSegment = 2,
    /// The path runs through an existing ID.
    BelowExistingId = 3,
    /// "language-dir" only: the file segment holds a forbidden character.
    InvalidNamespace = 4,
    /// "language-dir" only: nothing after the file segment.
    NamespaceRequired = 5,
    /// The path ends at an existing ID.
    ExistingId = 6,
    /// The path ends at an existing folder, file or package node.
    ExistingFolder = 7,
    /// Three or more segments and a blank second.
    BlankStart = 8,
    /// A blank last segment.
    BlankEnd = 9,
    /// A segment holds a character that the project file (XML) cannot store, such as an
    /// unpaired surrogate.
    UnstorableCharacter = 10,
    /// A name below the file holds the delimiter, which the files read as a new level.
    DelimiterInName = 11,
    /// A folder in a format whose files hold their IDs unnested: the next open would read the
    /// ID's path as one name.
    FolderInFlatFiles = 12,
    /// A name below the file starts as the keys the files hold for themselves (ARB's "@key"
    /// metadata): the next open would read no text there.
    ReservedName = 13,
    /// A name below the file that is no identifier where the framework's keys must be (ARB's
    /// message names become Dart methods, which flutter gen-l10n makes of no other name).
    NotAnIdentifier = 14,
};
