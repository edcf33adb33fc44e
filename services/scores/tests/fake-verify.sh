#!/bin/sh
# A stand-in for the game's verify mode (`emberwing --verify RUN`) in the service's tests, so that
# a re-run takes no time or exactly as long as a test needs.
#   fake-verify.sh hang N RUN sleeps N seconds (a number the test can find it by), until killed
#   fake-verify.sh RUN        does what the record's build line says:
#     honest   verified, with the claimed frames and time
#     late     the re-run took one frame more: "mismatch"
#     liar     exits 0 saying "verified", but with one frame less than claimed
#     spin     spins without end (the processor-time limit stops it)
#     hoard    allocates without bound (the address-space limit stops it)
#     sleep    sleeps without end (the wall-clock limit stops it)
if [ "$1" = hang ]; then exec sleep "$2"; fi
build='' frames=0 ms=0
while read -r key value; do
  case "$key" in
    build) build=$value ;;
    frames) frames=$value ;;
    time-ms) ms=$value ;;
    input) break ;;
  esac
done < "$1"
verdict() { echo "{\"outcome\":\"$1\",\"frames\":$2,\"timeMs\":$3,\"claimedFrames\":$frames,\"claimedTimeMs\":$ms}"; }
case "$build" in
  honest) verdict verified "$frames" "$ms"; exit 0 ;;
  late) verdict mismatch $((frames + 1)) "$ms"; exit 1 ;;
  liar) verdict verified $((frames - 1)) "$ms"; exit 0 ;;
  spin) while :; do :; done ;;
  hoard) x=aaaaaaaaaaaaaaaa; while :; do x=$x$x; done ;;
  sleep) exec sleep 100000 ;;
esac
echo "unknown build"
exit 3
