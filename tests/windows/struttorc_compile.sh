#!/usr/bin/env bash
# struttorc.exe compile under wine gives the same images, byte for byte, as struttorc of the
# Linux build, for the worked example in a folder whose name is not ASCII; its report and
# exit codes are those of Linux.
source "$(dirname "$0")/wine_common.sh"
need "$LINUX_BIN/struttorc" "the Linux build makes it"
example=$(dirname "$0")/worked_example

mkdir -p "$scratch/linux/Plant1" "$scratch/windows/Prüfstand 试验"
cp "$example"/*.xml "$scratch/linux/Plant1/"
cp "$example"/*.xml "$scratch/windows/Prüfstand 试验/"
linux_report=$("$LINUX_BIN/struttorc" compile "$scratch/linux/Plant1")
requests=$(grep -o '[0-9]* requests' <<<"$linux_report")

status=0
out=$(wine "$BIN/struttorc.exe" compile "$(win_path "$scratch/windows/Prüfstand 试验")") || status=$?
check "exit code of struttorc.exe compile" 0 "$status"
case $out in
  *"Prüfstand 试验"*"$requests"*"bank_PG.bin"*) echo "ok: the report names the folder and $requests, as on Linux" ;;
  *) fail "report of struttorc.exe compile: $out" ;;
esac
for image in bank_PG.bin bank_Polls.bin; do
  if cmp "$scratch/linux/Plant1/bin/$image" "$scratch/windows/Prüfstand 试验/bin/$image"; then
    echo "ok: $image is byte-identical to the Linux build's"
  else
    fail "$image differs from the Linux build's"
  fi
done
check "size of bank_PG.bin" 2048 "$(stat -c %s "$scratch/windows/Prüfstand 试验/bin/bank_PG.bin")"

# A file that is not well-formed: exit 1, the old images stay.
printf '<General_Parameter><CAN_Baud>5' > "$scratch/windows/Prüfstand 试验/ParGen.xml"
status=0
wine "$BIN/struttorc.exe" compile "$(win_path "$scratch/windows/Prüfstand 试验")" >/dev/null 2>"$scratch/err" || status=$?
check "exit code for a damaged ParGen.xml" 1 "$status"
grep -q "ParGen.xml" "$scratch/err" && echo "ok: the error names the file" || fail "error without the file: $(cat "$scratch/err")"
cmp -s "$scratch/linux/Plant1/bin/bank_PG.bin" "$scratch/windows/Prüfstand 试验/bin/bank_PG.bin" \
  && echo "ok: the old image stays" || fail "the old image was replaced"
finish
