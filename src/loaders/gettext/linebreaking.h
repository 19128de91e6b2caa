#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// True for the East Asian multibyte charsets whose names switch on CJK column widths
/// (exact, case-sensitive names, as PO headers spell them).
bool isSpecialMultibyteCharset(const QString& charset);

/// Display columns of the text: the sum of the widths of its code points.
int displayWidth(QStringView text, bool cjk);

/// True when the text has a place where a line may be broken.
bool canBreak(QStringView text, bool cjk);

/// True when lineBreakPieces would leave the text one piece whatever the marks: it holds no
/// character that always ends a line (nor a lone surrogate) and is no wider than \a width.
/// Answers without asking for the places where a line may break.
bool fitsUnbroken(QStringView text, int width, bool cjk);

/// Cuts the text into the pieces of its lines; joined they give the text back.
/// \a marks holds one byte per UTF-16 position ('x': no line may begin there); a mark array of
/// another length is ignored.
QStringList lineBreakPieces(const QString& text, int width, int startColumn, int endColumns, const QByteArray& marks,
                            bool cjk);
/// Where lineBreakPieces cuts the text, given as \a utf8 (the text in UTF-8) too: one byte per
/// byte of it, '!' or '|' where a piece other than the first begins.
QByteArray lineBreaks(const QByteArray& utf8, const QString& text, int width, int startColumn, int endColumns,
                      const QByteArray& marks, bool cjk);
