#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of update packages. Keys and signatures travel as base64 text, decoded
// leniently (characters outside the alphabet, such as line breaks, are skipped). The program
// only verifies; signing and key creation serve whoever publishes packages. No state: any
// thread may call these.

/// True when `signature` (64 bytes) is a valid signature of the whole of `data` under
/// `publicKey` (32 bytes). Throws `Error` "Public key has invalid length" or "Signature has
/// invalid length" (the key is checked first).
bool verifyDownloadSignature(const QByteArray& data, const QString& publicKey, const QString& signature);

/// The signature of `data` as base64 text. Throws `Error` "Public key has invalid length" or
/// "Private key has invalid length" (64 bytes expected).
QString signDownload(const QByteArray& data, const QString& publicKey, const QString& privateKey);

/// A fresh key pair from a seed read from "/dev/urandom"; throws `Error` when it cannot be read.
void createSignatureKeyPair(QString& publicKey, QString& privateKey);
