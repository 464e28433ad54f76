-- What Ardour's Lua interpreter runs for every session of the check: reads the job, opens its
-- results, and runs one step, new-session or reopen-session, reporting a Lua error as a result.
--
--   ardour8-lua session.lua LUA_DIR JOB_FILE STEP
local lua_dir, job_file, step = arg[1], arg[2], arg[3]
package.path = lua_dir .. "/?.lua;" .. package.path
local job = require ("job")

local settings = job.read (job_file)
local write = job.results (settings.results)
job.run (write, function ()
	require (step) (settings, write)
end)
