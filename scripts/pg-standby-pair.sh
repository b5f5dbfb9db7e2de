# The standby pair of scripts/pg-private (sourced by it; uses its $dir, $bin and as_owner): a
# primary and a synchronous streaming standby on 127.0.0.1, and pg_auto_failover's monitor, which
# promotes the standby when the primary stops answering. Every node is a `pg_autoctl run` keeper
# supervising its PostgreSQL server, in a process group of its own (one "machine", killed whole).
# TCP on 127.0.0.1 is open to every user of the machine, so every connection over it signs in with
# a password made for the pair, kept in DIR/pgpass (the owner's alone; the connection strings name
# it as passfile=), and so does every connection over the servers' unix sockets.

# Quick failover for a pair on one machine: the primary counts as lost after 2 s without an answer
# (the tool's defaults wait 20 s and more, for networks that stall).
pair_monitor_settings=(
  "pgautofailover.health_check_period = 1000" "pgautofailover.health_check_timeout = 1000"
  "pgautofailover.health_check_max_retries = 1" "pgautofailover.health_check_retry_delay = 500"
  "pgautofailover.node_considered_unhealthy_timeout = 2000" "pgautofailover.primary_demote_timeout = 2000"
)
# What the single cluster is given, for a fair comparison of the two; and less WAL kept than the
# tool's 8 GB (its replication slots keep what a standby still needs).
pair_node_settings=(
  "max_connections = 200" "shared_buffers = '256MB'" "max_wal_size = '2GB'" "wal_compression = 'lz4'"
  "wal_keep_size = '256MB'"
)

# pg_autoctl keeps its settings and state under DIR (never in the owner's home), and signs in with
# the pair's password.
pair_env=(XDG_CONFIG_HOME="$dir/xdg/config" XDG_DATA_HOME="$dir/xdg/data" XDG_RUNTIME_DIR="$dir/xdg/run"
  PGPASSFILE="$dir/pgpass" PATH="$bin:$PATH")

autoctl() {
  as_owner env "${pair_env[@]}" pg_autoctl "$@"
}

# Starts the keeper of node $1 (monitor, node1, node2) in a session of its own; its id names the
# process group that kill-primary ends.
pair_run() {
  local node=$1
  local run=(env "${pair_env[@]}" pg_autoctl run --pgdata "$dir/$node")
  [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres -- "${run[@]}")
  (
    cd "$dir"
    setsid "${run[@]}" >>"$dir/$node.log" 2>&1 &
    echo $! >"$dir/$node.group"
  )
}

pair_sql() {  # port, database, statement
  as_owner env "${pair_env[@]}" "$bin/psql" -X -q -A -t -h 127.0.0.1 -p "$1" -U postgres -d "$2" -c "$3" 2>/dev/null
}

# Gives `roles` the pair's password (on stdin, never on a command line), then lets nothing sign in
# over TCP without it: initdb's own rules trusted every local connection.
pair_lock() {  # port, data folder, roles…
  local port=$1 data=$2
  shift 2
  local secret
  secret=$(as_owner sed -n 's/^\*:\*:\*:\*://p' "$dir/pgpass")
  for role in "$@"; do echo "ALTER ROLE $role PASSWORD '$secret';"; done |
    as_owner "$bin/psql" -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres >/dev/null
  as_owner sed -i -E 's/^(host[a-z]*[[:space:]].*[[:space:]])trust([[:space:]]*(#.*)?)$/\1scram-sha-256\2/;
    s/^(local[[:space:]].*[[:space:]])trust([[:space:]]*(#.*)?)$/\1scram-sha-256\2/' "$data/pg_hba.conf"
  as_owner "$bin/psql" -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "SELECT pg_reload_conf();" >/dev/null
}

pair_wait_up() {  # port: until the server takes connections
  local deadline=$((SECONDS + 60))
  until as_owner "$bin/pg_isready" -q -h 127.0.0.1 -p "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "scripts/pg-private: no server on port $1; logs in $dir" >&2; exit 1; }
    sleep 0.1
  done
}

# Node names by the state the monitor last heard from them: "node1=primary node2=secondary".
pair_states() {
  pair_sql "$monitor_port" pg_auto_failover \
    "SELECT string_agg(nodename || '=' || reportedstate, ' ' ORDER BY nodeid) FROM pgautofailover.node"
}

pair_wait() {  # seconds, then a test on "$(pair_states)"
  local seconds=$1 states
  shift
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    states=$(pair_states || true)
    if "$@" "$states"; then return 0; fi
    sleep 0.2
  done
  echo "scripts/pg-private: the pair did not settle within ${seconds} s (nodes: ${states:-none}); logs in $dir" >&2
  return 1
}

pair_synchronous() {  # a primary and a streaming standby (synchronous unless asked otherwise)
  [[ " $1 " == *=primary\ * ]] && [[ " $1 " == *=secondary\ * ]]
}

pair_free_ports() {
  python3 -c 'import socket
held = [socket.socket() for _ in range(3)]
for s in held: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in held))'
}

pair_settings() {  # data folder, settings…
  local conf=$1/postgresql.auto.conf
  shift
  for setting in "$@"; do echo "$setting" | as_owner tee -a "$conf" >/dev/null; done
}

pair_start() {
  command -v pg_autoctl >/dev/null || {
    echo "scripts/pg-private: pg_auto_failover is not installed (scripts/setup installs it)" >&2; exit 1; }
  # The tool starts its servers with their unix sockets in PostgreSQL's own folder.
  if [ "$(id -u)" -ne 0 ] && [ ! -w /var/run/postgresql ]; then
    echo "scripts/pg-private: --standby needs root (the pair runs as the postgres user) or a user who may write" \
      "to /var/run/postgresql, where the failover tool's servers put their sockets" >&2
    exit 1
  fi
  read -r monitor_port node1_port node2_port < <(pair_free_ports)
  printf 'monitor_port=%s\nnode1_port=%s\nnode2_port=%s\n' "$monitor_port" "$node1_port" "$node2_port" >"$dir/pair.env"
  as_owner mkdir -p "$dir/xdg/config" "$dir/xdg/data" "$dir/xdg/run"
  python3 -c 'import secrets; print("*:*:*:*:" + secrets.token_hex(24))' | as_owner tee "$dir/pgpass" >/dev/null
  as_owner chmod 600 "$dir/pgpass"
  if ! autoctl create monitor --pgdata "$dir/monitor" --pgport "$monitor_port" --hostname 127.0.0.1 \
      --auth scram-sha-256 --no-ssl >"$dir/monitor.log" 2>&1; then
    cat "$dir/monitor.log" >&2; exit 1
  fi
  autoctl config set --pgdata "$dir/monitor" postgresql.listen_addresses 127.0.0.1 >/dev/null
  pair_settings "$dir/monitor" "${pair_monitor_settings[@]}"
  pair_run monitor
  pair_wait_up "$monitor_port"
  pair_lock "$monitor_port" "$dir/monitor" postgres autoctl_node
  local monitor="postgres://autoctl_node@127.0.0.1:$monitor_port/pg_auto_failover?sslmode=disable"
  for node in node1 node2; do
    local port_var=${node}_port
    if ! autoctl create postgres --pgdata "$dir/$node" --pgport "${!port_var}" --listen 127.0.0.1 \
        --hostname 127.0.0.1 --name $node --monitor "$monitor" --auth scram-sha-256 --no-ssl --dbname parasol \
        --username postgres --replication-quorum "${synchronous:-true}" >"$dir/$node.log" 2>&1; then
      cat "$dir/$node.log" >&2; exit 1
    fi
    [ $node = node1 ] && pair_settings "$dir/$node" "${pair_node_settings[@]}"
    pair_run $node
    if [ $node = node1 ]; then
      # The standby copies the primary (its settings, rules and roles) once it is up and locked.
      pair_wait 60 pair_has_primary || exit 1
      pair_wait_up "$node1_port"
      pair_lock "$node1_port" "$dir/node1" postgres pgautofailover_replicator pgautofailover_monitor
    fi
  done
  pair_wait 120 pair_synchronous || exit 1
  pair_writes
}

pair_has_primary() { [[ " $1 " == *=primary\ * || " $1 " == *=single\ * || " $1 " == *=wait_primary\ * ]]; }

pair_load() {
  # shellcheck disable=SC1091
  . "$dir/pair.env"
}

# Both nodes in libpq's own form; a client finds the one that takes writes (or prefers the standby).
# The keepalives end a connection to a machine that vanished without closing it within seconds.
pair_conninfo() {
  echo "host=127.0.0.1,127.0.0.1 port=$node1_port,$node2_port dbname=parasol user=postgres passfile=$dir/pgpass connect_timeout=5" \
    "keepalives_idle=5 keepalives_interval=1 keepalives_count=3 tcp_user_timeout=5000 target_session_attrs=$1"
}

pair_writes() { pair_conninfo read-write; }

pair_reads() {
  pair_load
  pair_conninfo prefer-standby
}

pair_state() {
  pair_load
  autoctl show state --pgdata "$dir/monitor"
}

pair_kill_primary() {
  pair_load
  local states victim
  states=$(pair_states)
  for entry in $states; do
    case ${entry#*=} in primary|wait_primary|single) victim=${entry%%=*} ;; esac
  done
  [ -n "${victim:-}" ] || { echo "scripts/pg-private: no primary to kill (nodes: $states)" >&2; exit 1; }
  kill -KILL -- "-$(cat "$dir/$victim.group")"
  echo "$victim" >"$dir/killed"
  echo "$victim"
}

pair_rejoin() {
  pair_load
  [ -f "$dir/killed" ] || { echo "scripts/pg-private: no node was killed" >&2; exit 1; }
  local node
  node=$(cat "$dir/killed")
  # The killed server's crash recovery first, in single-user mode (what pg_rewind would run): the
  # keeper's own recovery leaves a server running that pg_rewind then trips over, and its fallback,
  # a base backup, waits for a spread checkpoint of minutes. Cleanly shut down, the old primary is
  # rewound at once and follows the new one.
  as_owner "$bin/postgres" --single -F -D "$dir/$node" template1 </dev/null >>"$dir/$node.log" 2>&1 || true
  pair_run "$node"
  rm -f "$dir/killed"
}

pair_wait_standby() {
  pair_load
  pair_wait "${1:-120}" pair_synchronous
}

pair_stop() {
  pair_load 2>/dev/null || return 0
  local groups=()
  for node in node1 node2 monitor; do
    [ -f "$dir/$node.group" ] || continue
    groups+=("$(cat "$dir/$node.group")")
    autoctl stop --pgdata "$dir/$node" --fast >/dev/null 2>&1 || true
  done
  # A clean stop removes the servers' shared memory, which a killed server would leave behind.
  local deadline=$((SECONDS + 20))
  for group in "${groups[@]}"; do
    while kill -0 -- "-$group" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -KILL -- "-$group" 2>/dev/null || true
  done
}
