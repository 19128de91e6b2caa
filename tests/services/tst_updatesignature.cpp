/*
 * Signs and verifies download data with real key pairs, and checks that altered input is refused.
 * initTestCase makes the key pair that the later tests share; Qt Test runs it before them and
 * calls a _data function ahead of the test it feeds. Verification can fail in two ways, which the
 * tests keep apart: it returns false when key, data and signature have valid lengths but don't
 * match, and it throws an Error when a key or signature has the wrong length.
 */
#include "core/error.h"
#include "services/updatesignature.h"

#include <QTest>

namespace {

// Flips the lowest bit of one decoded byte and encodes the result again, so the length stays valid
// and only the content differs. Changing a base64 character instead could touch just the spare
// bits before the padding. The byte index must lie within the decoded data.
QString flipBit(const QString& base64, int byte)
{
    QByteArray raw = QByteArray::fromBase64(base64.toLatin1());
    raw[byte] = char(raw[byte] ^ 0x01);
    return QString::fromLatin1(raw.toBase64());
}

// Returns a marker text when nothing is thrown, so a missing error shows up as a plain mismatch in
// QCOMPARE. Exceptions other than Error pass through.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class tst_UpdateSignature : public QObject
{
    Q_OBJECT

private:
    QString publicKey;
    QString privateKey;

private slots:
    void initTestCase()
    {
        createSignatureKeyPair(publicKey, privateKey);
        // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes need 11 groups,
        // so 44 characters, and 64 bytes need 22 groups, so 88.
        QCOMPARE(publicKey.size(), 44);
        QCOMPARE(privateKey.size(), 88);
        QString otherPublic, otherPrivate;
        createSignatureKeyPair(otherPublic, otherPrivate);
        QVERIFY(otherPublic != publicKey);
    }

    void signedDataVerifies_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("package bytes");
        // The explicit length is needed because the array would otherwise end at the leading zero
        // byte and be empty.
        QTest::newRow("binary with zeros") << QByteArray("\0\x01\xff\0", 4);
        QTest::newRow("large") << QByteArray(3 * 1024 * 1024 + 7, 'x');
    }

    void signedDataVerifies()
    {
        QFETCH(QByteArray, data);
        const QString signature = signDownload(data, publicKey, privateKey);
        QCOMPARE(signature.size(), 88);
        QVERIFY(verifyDownloadSignature(data, publicKey, signature));
    }

    void alteredInputFails_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("what"); // 0 data, 1 signature, 2 key, 3 other key
        QTest::addColumn<int>("byte");
        const QByteArray data("release 5.8.0 for linux");
        QTest::newRow("data first byte") << data << 0 << 0;
        QTest::newRow("data last byte") << data << 0 << int(data.size() - 1);
        QTest::newRow("signature first byte") << data << 1 << 0;
        QTest::newRow("signature last byte") << data << 1 << 63;
        QTest::newRow("key middle byte") << data << 2 << 16;
        QTest::newRow("another key pair") << data << 3 << 0;
    }

    void alteredInputFails()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, what);
        QFETCH(int, byte);
        // Signed before anything is altered, so the one change made below is the only reason for
        // the check to fail.
        QString signature = signDownload(data, publicKey, privateKey);
        QString key = publicKey;
        switch (what) {
        case 0:
            data[byte] = char(data[byte] ^ 0x01);
            break;
        case 1:
            signature = flipBit(signature, byte);
            break;
        case 2:
            key = flipBit(key, byte);
            break;
        // Overwrites key with the public half of a fresh pair; the byte column has no effect here.
        default: {
            QString otherPrivate;
            createSignatureKeyPair(key, otherPrivate);
        }
        }
        QVERIFY(!verifyDownloadSignature(data, key, signature));
    }

    void base64IsReadLeniently()
    {
        const QByteArray data("package");
        const QString signature = signDownload(data, publicKey, privateKey);
        // The break falls after 40 characters, which is ten whole base64 groups, so the decoder
        // has to skip the whitespace to get the same 64 bytes.
        const QString broken = signature.left(40) + QStringLiteral("\r\n ") + signature.mid(40);
        QVERIFY(verifyDownloadSignature(data, QStringLiteral(" ") + publicKey + QStringLiteral("\n"), broken));
    }

    void wrongLengthsThrow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("expected");
        const QString goodSignature = signDownload(QByteArray("x"), publicKey, privateKey);
        // 31 and 33 bytes both encode to 44 characters, just like a valid key of 32, so only a
        // check of the decoded length can tell them apart.
        const QString shortKey = QString::fromLatin1(QByteArray(31, 'k').toBase64());
        const QString longKey = QString::fromLatin1(QByteArray(33, 'k').toBase64());
        QTest::newRow("empty signature") << publicKey << QString() << "Signature has invalid length";
        // 84 characters are 21 full groups and decode to 63 bytes, one too few.
        QTest::newRow("short signature") << publicKey << goodSignature.left(84) << "Signature has invalid length";
        QTest::newRow("short key") << shortKey << goodSignature << "Public key has invalid length";
        QTest::newRow("long key") << longKey << goodSignature << "Public key has invalid length";
        QTest::newRow("both wrong: key first") << shortKey << QString() << "Public key has invalid length";
        QTest::newRow("private key as public key") << privateKey << goodSignature << "Public key has invalid length";
    }

    void wrongLengthsThrow()
    {
        QFETCH(QString, key);
        QFETCH(QString, signature);
        QFETCH(QString, expected);
        QCOMPARE(errorOf([&] { verifyDownloadSignature(QByteArray("x"), key, signature); }), expected);
    }

    void signingChecksBothKeys()
    {
        QCOMPARE(errorOf([&] { signDownload(QByteArray("x"), publicKey.left(20), privateKey); }),
                 QStringLiteral("Public key has invalid length"));
        QCOMPARE(errorOf([&] { signDownload(QByteArray("x"), publicKey, publicKey); }),
                 QStringLiteral("Private key has invalid length"));
    }
};

QTEST_GUILESS_MAIN(tst_UpdateSignature)
#include "tst_updatesignature.moc"
