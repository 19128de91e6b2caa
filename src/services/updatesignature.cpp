/*
 * Wraps libsodium's detached Ed25519 functions for keys and signatures held as base64 text. Each
 * public function first makes sure that the library is initialised, then decodes its input and
 * checks the lengths, because the library takes bare pointers and reads fixed sizes from them.
 * Malformed input throws, while a well-formed signature that doesn't match is an ordinary false.
 */
#include "services/updatesignature.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QFile>

#include <sodium.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("UpdateSignature", text);
}

// sodium_init is safe to call again and from several threads; it only has to run once
// before the first primitive. A negative result means the library is unusable: no key or
// signature may be made or trusted then.
void initSodium()
{
    // The static runs the initialisation once, even with several threads, and keeps the result, so
    // after a failure every later call throws too.
    static const int result = sodium_init();
    if (result < 0)
        throw Error(tr("Failed to initialise the signature library."));
}

QByteArray decode(const QString& text)
{
    // Decoding reports no error for bad text; the length checks in the callers are what reject it.
    return QByteArray::fromBase64(text.toLatin1());
}

QByteArray decodePublicKey(const QString& text)
{
    const QByteArray key = decode(text);
    if (key.size() != crypto_sign_PUBLICKEYBYTES)
        throw Error(tr("Public key has invalid length"));
    return key;
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

bool verifyDownloadSignature(const QByteArray& data, const QString& publicKey, const QString& signature)
{
    initSodium();
    const QByteArray key = decodePublicKey(publicKey);
    const QByteArray sig = decode(signature);
    if (sig.size() != crypto_sign_BYTES)
        throw Error(tr("Signature has invalid length"));
    // The library returns 0 for a match.
    return crypto_sign_verify_detached(bytes(sig), bytes(data), quint64(data.size()), bytes(key)) == 0;
}

QString signDownload(const QByteArray& data, const QString& publicKey, const QString& privateKey)
{
    initSodium();
    // Called only for its length check; signing itself uses the private key alone.
    decodePublicKey(publicKey);
    const QByteArray secret = decode(privateKey);
    if (secret.size() != crypto_sign_SECRETKEYBYTES)
        throw Error(tr("Private key has invalid length"));
    // The library writes straight into this buffer, so it must already have its full 64 bytes. The
    // null argument declines the length, which is fixed; as base64 the result has 88 characters.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(data), quint64(data.size()),
                         bytes(secret));
    return QString::fromLatin1(signature.toBase64());
}

void createSignatureKeyPair(QString& publicKey, QString& privateKey)
{
    initSodium();
    QFile random(QStringLiteral("/dev/urandom"));
    QByteArray seed;
    if (random.open(QIODevice::ReadOnly))
        seed = random.read(crypto_sign_SEEDBYTES);
    // Catches both a failed open, which leaves the seed empty, and a short read.
    if (seed.size() != crypto_sign_SEEDBYTES)
        throw Error(tr("Failed to create ED25529 seed."));
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()),
                             bytes(seed));
    // The seed alone is enough to recreate the private key, so it is wiped. sodium_memzero is used
    // because a plain fill of a buffer no longer needed may be optimised away.
    sodium_memzero(seed.data(), size_t(seed.size()));
    // Assigned last, so the caller's strings are unchanged when anything above throws.
    publicKey = QString::fromLatin1(pk.toBase64());
    privateKey = QString::fromLatin1(sk.toBase64());
}
