-- The hand-over between scripts/host-check and the Ardour sessions it runs: a job file of
-- "key<TAB>value" lines in, a results file out whose fields are split by the ASCII unit
-- separator, which unlike a tab keeps an empty field when the shell splits the line.
local job = {}

-- A key given more than once (vstpreset) collects a list.
function job.read (path)
	local settings, lists = {}, {}
	for line in io.lines (path) do
		local key, value = line:match ("^([^\t]+)\t(.*)$")
		if key then
			if settings[key] ~= nil then
				lists[key] = lists[key] or { settings[key] }
				lists[key][#lists[key] + 1] = value
			end
			settings[key] = value
		end
	end
	settings.list = function (key)
		return lists[key] or (settings[key] and { settings[key] } or {})
	end
	return settings
end

-- Every line is flushed at once: the caller watches the file to tell a slow load from a frozen
-- Ardour, and a killed Ardour leaves nothing unwritten.
function job.results (path)
	local file = assert (io.open (path, "w"))
	return function (...)
		local fields = {}
		for i = 1, select ("#", ...) do
			fields[i] = tostring (select (i, ...)):gsub ("[\31\n]", " ")
		end
		file:write (table.concat (fields, "\31"), "\n")
		file:flush ()
	end
end

-- Runs main, reporting a Lua error as a result line; its traceback goes to Ardour's output.
function job.run (write, main)
	local ok, message = xpcall (main, function (message)
		io.stderr:write (debug.traceback (message), "\n")
		return message
	end)
	if not ok then
		write ("error", message)
	end
	write ("done")
end

return job
