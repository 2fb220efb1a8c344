# python3-dbusmock's stand-ins for the desktop's services, on buses of the test's own (start_bus in
# screen.sh), so that no test reaches the machine's session or system bus. Sourced after lib.sh.

# start_mock BUS LOG TEMPLATE [PARAMETERS]: dbusmock's TEMPLATE on the bus named BUS, with its
# JSON parameters, logging each call and signal to LOG (one line each, after a time stamp).
start_mock() {
  local address service
  address=$(bus_address "$1")
  case $3 in
    logind) service=org.freedesktop.login1 ;;
    notification_daemon) service=org.freedesktop.Notifications ;;
    *) fail "no service known for the template $3" ;;
  esac
  DBUS_SESSION_BUS_ADDRESS=$address DBUS_SYSTEM_BUS_ADDRESS=$address \
    /usr/bin/python3 -m dbusmock --template "$3" ${4:+--parameters "$4"} --logfile "$2" \
    >/dev/null 2>&1 &
  pids+=($!)
  wait_until 20 has_owner "$address" "$service" || fail "$3 did not come on the bus $1"
}

has_owner() {
  gdbus call --address "$1" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$2" 2>/dev/null | grep -q true
}

# mock_signal BUS SERVICE PATH INTERFACE NAME SIGNATURE ARGUMENTS: the stand-in sends a signal, as
# the real service would; ARGUMENTS in GVariant text, e.g. "[<false>]".
mock_signal() {
  gdbus call --address "$(bus_address "$1")" --dest "$2" --object-path "$3" \
    --method org.freedesktop.DBus.Mock.EmitSignal "$4" "$5" "$6" "$7" >/dev/null \
    || fail "$2 could not send $5"
}
