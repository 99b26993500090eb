# shellcheck shell=bash
# Sourced by the scripts that photograph the window: picture_records FOLDER writes the two small
# GBK exports the pictured searches run over, FOLDER/2月.csv and FOLDER/10月.csv, both with a
# header and a record holding 王秀英.
picture_records() {
  mkdir -p "$1"
  printf '订单号,下单时间,姓名,手机号,状态\r\n20240201001,2024-02-01 09:12:44,王秀英,13912345678,已发货\r\n20240201002,2024-02-01 09:20:05,李建国,13722223333,已冻结\r\n' |
    iconv -f UTF-8 -t GBK >"$1/2月.csv"
  printf '订单号,下单时间,姓名,手机号,状态\r\n20241003017,2024-10-03 15:40:19,张伟,13566667777,已完成\r\n20241003018,2024-10-03 16:02:51,王秀英,13912345678,已退款\r\n' |
    iconv -f UTF-8 -t GBK >"$1/10月.csv"
}

# picture_quiet_openers FOLDER: the desktop's openers as programs in FOLDER that do nothing, so
# that no text editor starts over the window when FOLDER leads the PATH.
picture_quiet_openers() {
  mkdir -p "$1"
  for opener in xdg-mime gtk-launch xdg-open; do printf '#!/bin/sh\nexit 0\n' >"$1/$opener"; done
  chmod +x "$1"/*
}
