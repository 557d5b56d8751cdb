#!/usr/bin/python3
"""Makes the files the program ships for the two worksheet imports:

  resources/储值卡档案.xls       header row of the import of new cards
  resources/储值卡批量充值.xls   header row of the batch recharge
  resources/转换表格为2003格式.DOC  how to save a workbook as Excel 97-2003 (RTF text)

Run with /usr/bin/python3 (python3-xlwt) from the source folder and commit what it makes.
"""
import os
import sys

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, os.pardir, "resources")

CARD_COLUMNS = ["卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"]
RECHARGE_COLUMNS = ["卡号", "金额"]
# Numbers typed into these columns stay text, so leading zeros are kept.
TEXT_COLUMNS = {"卡号", "联系电话", "密码"}


def template(path, columns):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    title = xlwt.easyxf("font: bold on; align: horiz center")
    text = xlwt.easyxf(num_format_str="@")
    for i, name in enumerate(columns):
        sheet.write(0, i, name, title)
        sheet.col(i).width = 256 * (16 if name in ("联系电话", "购卡单位", "备注") else 12)
        if name in TEXT_COLUMNS:
            sheet.col(i).set_style(text)
    book.save(path)


HELP_TITLE = "如何导入用EXCEL2007(2010)等编辑的表格"
HELP_LINES = [
    "本程序只能读取Excel 97-2003格式的表格文件（扩展名为.xls）。用EXCEL 2007、2010或更新版本编辑的表格，"
    "默认保存为.xlsx格式，导入前需要先另存为Excel 97-2003格式：",
    "1. 用EXCEL打开要导入的表格。",
    "2. 点击“文件”（EXCEL 2007为左上角的Office按钮），选择“另存为”。",
    "3. 在“保存类型”中选择“Excel 97-2003 工作簿(*.xls)”。",
    "4. 输入文件名，点击“保存”。如果出现兼容性检查的提示，点击“继续”。",
    "5. 在导入窗口中点击“选择EXCEL表格”，选择刚才保存的.xls文件，然后点击“开始导入”。",
    "使用WPS表格时：点击“文件”→“另存为”，保存类型选择“Microsoft Excel 97/2000/XP/2003 文件(*.xls)”。",
    "注意：",
    "• 表格第一行的列名必须与程序目录中的“储值卡档案.xls”或“储值卡批量充值.xls”完全一致。",
    "• 工作表名称默认是“sheet1”；如果表格左下角显示的名称不同，请在“工作表名称”中填写实际的名称。",
    "• 卡号、联系电话和密码这几列最好设置为“文本”格式，以免以0开头的号码丢失开头的0。",
]


def rtf_text(s):
    out = []
    for ch in s:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            if code > 32767:
                code -= 65536
            out.append("\\u%d?" % code)
    return "".join(out)


def help_document(path):
    parts = [
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1",
        "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}",
        "\\viewkind4\\pard\\sa120\\f0\\fs32\\b " + rtf_text(HELP_TITLE) + "\\b0\\par",
        "\\fs24",
    ]
    for line in HELP_LINES:
        parts.append(rtf_text(line) + "\\par")
    parts.append("}")
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(parts) + "\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else RESOURCES
    template(os.path.join(out, "储值卡档案.xls"), CARD_COLUMNS)
    template(os.path.join(out, "储值卡批量充值.xls"), RECHARGE_COLUMNS)
    help_document(os.path.join(out, "转换表格为2003格式.DOC"))


if __name__ == "__main__":
    main()
