#!/usr/bin/env bash
# CAN_20958_Update under wine from a batch file and from the command line, against can_sim on
# COM ports that the prefix maps to its pseudo-terminals: --batch writes and reads back the
# firmware and both images (folders with blanks and with names that are not ASCII), --verify
# finds the device equal and then a changed file, and the exit codes for a silent device, a
# port held by another run and a port that is not there.
source "$(dirname "$0")/wine_common.sh"
need "$LINUX_BIN/can_sim" "the Linux build makes it"
need "$LINUX_BIN/struttorc" "the Linux build makes it"
tool="$BIN/CAN_20958_Update.com"

# A firmware of 3000 bytes and the worked example's images, in folders with a blank and a name
# that is not ASCII.
mkdir -p "$scratch/MASTER" "$scratch/PROJECTS/Plant 1" "$scratch/PROJECTS/Prüfstand 试验"
head -c 3000 /dev/urandom > "$scratch/MASTER/zer20958.sim"
cp "$(dirname "$0")"/worked_example/*.xml "$scratch/PROJECTS/Plant 1/"
"$LINUX_BIN/struttorc" compile "$scratch/PROJECTS/Plant 1" >/dev/null
cp -r "$scratch/PROJECTS/Plant 1/bin" "$scratch/PROJECTS/Prüfstand 试验/"
firmware=$(win_path "$scratch/MASTER/zer20958.sim")
project=$(win_path "$scratch/PROJECTS/Plant 1/bin")\\

# 1. From a .bat file, as a production line runs it: "CAN_20958_Update" is the console
# program (.com before .exe), the shell waits for it, and %ERRORLEVEL% is its exit code. The
# line is the configurator's: the image folder ends with a backslash before its quote.
start_sim COM3
sim=$sim_pid
# --list-ports finds the port by opening it.
ports=$(wine "$tool" --list-ports --json | tr -d '\r')
grep -qxF '{"name":"COM3","display":"COM3","adapter":null,"path":"\\\\.\\COM3","stable":"\\\\.\\COM3","usb":false,"extra":false}' \
  <<<"$ports" && echo "ok: COM3 is listed" || fail "COM3 is not listed: $ports"
cat > "$scratch/update.bat" <<BAT
@echo off
cd /d "$(win_path "$BIN")"
CAN_20958_Update --batch COM3 8 FW FR PW PR "$firmware" "$project" --log "$(win_path "$scratch/updates.jsonl")"
echo EXIT=%ERRORLEVEL%
BAT
sed -i 's/$/\r/' "$scratch/update.bat"
out=$(wine cmd /c "$(win_path "$scratch/update.bat")" 2>&1 | tr -d '\r')
stop_sim "$sim"
check "%ERRORLEVEL% after --batch" "EXIT=0" "$(grep -o 'EXIT=[0-9]*' <<<"$out")"
for line in "INIT : OK (250000 bit/s)" "FIRMWARE : OK" "PROJECT : OK" "PROGRESS : 100%"; do
  grep -qxF "$line" <<<"$out" && echo "ok: printed '$line'" || fail "'$line' not printed: $out"
done
cmp -s <(padded "$scratch/MASTER/zer20958.sim") "$scratch/COM3.dump/region_008000.bin" \
  && echo "ok: the firmware is in device memory" || fail "device memory at 0x8000 differs from the firmware"
cmp -s <(padded "$scratch/PROJECTS/Plant 1/bin/bank_PG.bin") "$scratch/COM3.dump/region_068000.bin" \
  && echo "ok: bank_PG.bin is in device memory" || fail "device memory at 0x68000 differs from bank_PG.bin"
cmp -s <(padded "$scratch/PROJECTS/Plant 1/bin/bank_Polls.bin") "$scratch/COM3.dump/region_050000.bin" \
  && echo "ok: bank_Polls.bin is in device memory" || fail "device memory at 0x50000 differs from bank_Polls.bin"
grep -q "^app_starts 1$" "$scratch/COM3.dump/summary.txt" && echo "ok: the application was started" \
  || fail "no application start: $(cat "$scratch/COM3.dump/summary.txt")"
grep -q '"port":"COM3"' "$scratch/updates.jsonl" && grep -q '"exit_code":0' "$scratch/updates.jsonl" \
  && echo "ok: the log has the run" || fail "log line: $(cat "$scratch/updates.jsonl")"
if find "$scratch" -name '*.b79' | grep -q .; then fail "read-back copies were left: $(find "$scratch" -name '*.b79')"; fi

# 2. --verify from the command line, into the folder whose name is not ASCII, with the device
# holding what was written: equal (0); then a changed firmware: different (5).
start_sim COM4 --load "8000:$scratch/MASTER/zer20958.sim" --load "68000:$scratch/PROJECTS/Plant 1/bin/bank_PG.bin" \
  --load "50000:$scratch/PROJECTS/Plant 1/bin/bank_Polls.bin" --load "78100:$scratch/COM3.dump/region_078100.bin"
sim=$sim_pid
unicode_project=$(win_path "$scratch/PROJECTS/Prüfstand 试验/bin")
status=0
wine "$tool" --verify COM4 8 "$firmware" "$unicode_project" --no-log >"$scratch/verify.out" 2>&1 || status=$?
check "exit code of --verify, device equal" 0 "$status"
old=$(od -An -tu1 -j100 -N1 "$scratch/MASTER/zer20958.sim" | tr -d ' ')
printf "\\x$(printf %02x $((255 - old)))" | dd of="$scratch/MASTER/zer20958.sim" bs=1 seek=100 conv=notrunc status=none
status=0
wine "$tool" --verify COM4 8 "$firmware" - --no-log >"$scratch/verify.out" 2>&1 || status=$?
check "exit code of --verify, firmware changed" 5 "$status"
stop_sim "$sim"

# 3. A device that never answers: "no device" (4).
start_sim COM5 --silent
sim=$sim_pid
status=0
wine "$tool" --batch COM5 8 FW NO NO NO "$firmware" "$project" --no-log >"$scratch/silent.out" 2>&1 || status=$?
check "exit code for a silent device" 4 "$status"

# 4. A port another run holds (the bit-rate scan of the silent device takes a while): "port in
# use" (3), with the system's reason.
wine "$tool" --batch COM5 0 FW NO NO NO "$firmware" "$project" --no-log >"$scratch/holder.out" 2>&1 &
holder=$!
sleep 4
status=0
out=$(wine "$tool" --batch COM5 8 FW NO NO NO "$firmware" "$project" --no-log 2>&1) || status=$?
check "exit code for a port in use" 3 "$status"
grep -q "in use by another program" <<<"$out" && echo "ok: says the port is in use" || fail "no reason given: $out"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
stop_sim "$sim"

# 5. A port with nothing behind it (3).
rm -f "$COM_LINKS/COM6"
status=0
out=$(wine "$tool" --batch COM6 8 FW NO NO NO "$firmware" "$project" --no-log 2>&1) || status=$?
check "exit code for a port that is not there" 3 "$status"
grep -q 'COM6' <<<"$out" && echo "ok: the error names the port" || fail "the error does not name the port: $out"
finish
