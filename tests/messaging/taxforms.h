#pragma once

#include "messaging/core/noticelist.h"
#include "support/strings.h"

#include <QList>
#include <QStringList>

// Small hand-made stand-ins for the text `pdftotext -raw` prints for the two portals' payment
// forms, and notice rows that catch a comparison of only part of a number.
namespace tdx::test {

using notice::NoticeRow;

// A local form: taxpayer number, name, base amount, payment number, five account lines.
inline QStringList wetaxForm(const QStringList &accountLines, const QStringList &extra = {}) {
    QStringList f = strs({"2026년 06월 지방세입 납부서", "납세자번호 123-45-67891",
                          "납세자 가나상사", "과세표준", " 1,234,000 ", "전자납부번호",
                          " 11620-1-26-06-123456", "은행명/가상계좌", "은행명", "가상계좌"});
    f << accountLines << extra << QStringLiteral("끝");
    return f;
}

inline const QStringList kAccountLines =
    strs({" 신한은행 562-123-456789 ", "국민은행 123456-78-901234", "우리은행 1005-123-456789",
          "하나은행 123-456789-01234", "농협 301-1234-5678-91"});

// A national form with the given taxpayer lines in front.
inline QStringList hometaxForm(const QStringList &taxpayer, const char *amount = "계 1,234,000") {
    QStringList f = strs({"[별지 제10호서식] 국세징수법 시행규칙", "납  부  서"});
    f << taxpayer;
    f << strs({"(전자납부번호: 0126-1-23-45678901)", "세목명 납부금액", "부가가치세", "2026년 1기",
               "확정", "납부기한 2026.07.25", amount,
               "신한 562-123-456789 국민 123456-78-901234 국세계좌",
               "우리 1005-123-456789 K EB하나 123-456789-01234", "위 금액을 납부합니다."});
    return f;
}

inline NoticeRow row(const char *company, const char *kind, const char *business,
                     const char *registration) {
    NoticeRow r;
    r[notice::dc2] = QString::fromUtf8(company);
    r[notice::dc3] = QString::fromUtf8(kind);
    r[notice::dc14] = QString::fromUtf8(business);
    r[notice::dc17] = QString::fromUtf8(registration);
    return r;
}

// Rows that catch a comparison of only the first 6 characters: 0 and 1 share the first 6 digits
// of their business numbers, 2 and 3 the birth date of their resident numbers.
inline QList<NoticeRow> rows() {
    return {row("가나상사", "법인", "123-45-67891", "110111-1234567"),
            row("가나지점", "법인", "123-45-99995", ""),
            row("다라식당", "개인", "234-56-78902", "800101-1234567"),
            row("마바상회", "개인", "345-67-89013", " 800101-2345678 "),
            row("사아공방", "개인", "", "750505-1234567"),
            row("빈행", "", "", "")};
}

} // namespace tdx::test
