# Sourced by the scripts: the number of parallel jobs, from QV_JOBS
# (default: every core).
qv_jobs() {
  local jobs=${QV_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "QV_JOBS must be a whole number of jobs, 1 or more (it is '$jobs')" >&2
    return 2
  fi
  echo "$jobs"
}
