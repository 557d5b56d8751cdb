-- The shop's database. Money is INTEGER in ten-thousandths, dates TEXT YYYY-MM-DD,
-- times TEXT HH:MM:SS, yes/no INTEGER 0/1. Card numbers and operator codes compare
-- without regard to Latin letter case, as the shop's earlier database did.
-- Every money column refuses anything but an integer within the program's one range
-- of amounts (twelve whole digits and four decimals, either sign), so a value that got
-- past the program is refused rather than kept as an inexact real. Files made before
-- these checks lack them; the program's statements guard the same range.
-- The header's application_id and user_version hold the database's identity, a random
-- number the program gives a file at its first connection to it; this file gets none,
-- so every copy made from it gets its own.

CREATE TABLE 卡信息 (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  卡号      TEXT COLLATE NOCASE,
  姓名      TEXT,
  性别      TEXT,
  联系电话  TEXT,
  使用单位  TEXT,
  金额      INTEGER NOT NULL DEFAULT 0 CHECK (typeof(金额) = 'integer' AND 金额 BETWEEN -9999999999999999 AND 9999999999999999),
  发卡日期  TEXT,
  密码      TEXT,
  备注      TEXT
);
CREATE INDEX 卡信息_卡号 ON 卡信息(卡号);
CREATE INDEX 卡信息_发卡日期 ON 卡信息(发卡日期);

CREATE TABLE 流水 (
  卡号      TEXT COLLATE NOCASE,
  姓名      TEXT,
  性别      TEXT,
  联系电话  TEXT,
  使用单位  TEXT,
  备注      TEXT,
  操作类别  TEXT,
  金额      INTEGER CHECK (金额 IS NULL OR typeof(金额) = 'integer' AND 金额 BETWEEN -9999999999999999 AND 9999999999999999),
  实收金额  INTEGER CHECK (实收金额 IS NULL OR typeof(实收金额) = 'integer' AND 实收金额 BETWEEN -9999999999999999 AND 9999999999999999),
  日期      TEXT,
  时间      TEXT,
  经手人    TEXT COLLATE NOCASE
);
CREATE INDEX 流水_卡号 ON 流水(卡号);
CREATE INDEX 流水_日期 ON 流水(日期);
-- The record lists offer every phone and purchasing unit of the ledger to filter by.
CREATE INDEX 流水_联系电话 ON 流水(联系电话);
CREATE INDEX 流水_使用单位 ON 流水(使用单位);

CREATE TABLE 收款记录 (
  卡号      TEXT COLLATE NOCASE,
  姓名      TEXT,
  联系电话  TEXT,
  备注      TEXT,
  金额      INTEGER CHECK (金额 IS NULL OR typeof(金额) = 'integer' AND 金额 BETWEEN -9999999999999999 AND 9999999999999999),
  日期      TEXT,
  时间      TEXT,
  类别      TEXT,
  经手人    TEXT COLLATE NOCASE
);
CREATE INDEX 收款记录_卡号 ON 收款记录(卡号);
CREATE INDEX 收款记录_日期 ON 收款记录(日期);

-- 密码 holds salted hashes, never the password itself; empty or NULL is no password.
CREATE TABLE 操作员 (
  操作员  TEXT COLLATE NOCASE,
  姓名    TEXT,
  密码    TEXT,
  [1] INTEGER, [2] INTEGER, [3] INTEGER, [4] INTEGER, [5] INTEGER,
  [6] INTEGER, [7] INTEGER, [8] INTEGER, [9] INTEGER, [10] INTEGER,
  [11] INTEGER, [12] INTEGER, [13] INTEGER
);
CREATE INDEX 操作员_操作员 ON 操作员(操作员);

CREATE TABLE 短信设置 (
  用户帐户 TEXT, 用户密码 TEXT, 签名 TEXT, 服务电话 TEXT, 服务微信 TEXT,
  充值发 INTEGER, 消费发 INTEGER, 散客消费发 INTEGER, 生日发 INTEGER, 欠费发 INTEGER,
  备发1 INTEGER, 备发2 INTEGER, 备发3 INTEGER, 备发4 INTEGER, 备发5 INTEGER,
  充值短信 TEXT, 消费短信 TEXT, 生日短信 TEXT, 欠费短信 TEXT,
  短信1 TEXT, 短信2 TEXT, 短信3 TEXT, 短信4 TEXT, 短信5 TEXT
);
-- The one row; the program only ever updates it.
INSERT INTO 短信设置 DEFAULT VALUES;
